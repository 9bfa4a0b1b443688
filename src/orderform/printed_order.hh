#pragma once
// The order for the mail route: a letter on the printer, shown field by field on the screen, and
// the choice between quitting and filling the form in again.

#include "shell/program.hh"

namespace dyelist {

class TextChannel;

// Prints the letter while showing the answers, then asks: F10 to the thank-you screen, anything
// else back to the form.
Step PrintOrder(Program& program, int);

// The letter head: the publisher's address and the opening lines, 17 printed lines.
void PrintLetterHead(TextChannel& printer);

}  // namespace dyelist
