#pragma once
// The two screens that end the order form.

#include "shell/program.hh"

namespace dyelist {

// After an order was printed or written: the tune, the thanks, and for route "2" where the file
// is and where to upload it. Ends the program.
Step ShowThankYou(Program& program, int);

// When no order is produced. Ends the program.
Step ShowDeclined(Program& program, int);

}  // namespace dyelist
