#pragma once
// A conversion run: menu items 1 and 2.

#include "shell/program.hh"

namespace dyelist {

// Converts the directory into a colour file; `item` is the main-menu item, 1 (ANSI) or 2.
Step StartConversion(Program& program, int item);

}  // namespace dyelist
