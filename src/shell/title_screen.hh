#pragma once
// The title screen, backdrop of the main menu and of every conversion run, and its work area.

namespace dyelist {

class Console;

// Draws the whole title screen; leaves colours 11 on 1 and the cursor on row 18, column 1.
void DrawTitleScreen(Console& con);

// Paints rows 8-18, columns 11-68 blank in 7 on 1; leaves the cursor on row 19, column 1.
void ClearWorkArea(Console& con);

}  // namespace dyelist
