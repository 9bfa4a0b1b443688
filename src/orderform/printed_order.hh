#pragma once
// The order for the mail route: a letter on the printer, shown field by field on the screen, and
// the choice between quitting and filling the form in again.

namespace dyelist {

class TextChannel;

// The letter head: the publisher's address and the opening lines, 17 printed lines.
void PrintLetterHead(TextChannel& printer);

}  // namespace dyelist
