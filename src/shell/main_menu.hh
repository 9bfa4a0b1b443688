#pragma once
// Start-up, the three-item main menu and the quit screen.

#include "shell/program.hh"

namespace dyelist {

// The entry and restart point: closes files, assigns F10, zeroes ListingCount, draws the title
// screen and runs the menu with item 1 highlighted.
Step StartUp(Program& program, int);

// Clears the screen to light grey on black, puts the cursor on row 3 and ends the program.
Step ShowQuitScreen(Program& program, int);

}  // namespace dyelist
