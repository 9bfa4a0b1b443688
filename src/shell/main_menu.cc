/*
 * Draws the three-item main menu over the title screen and turns the keys into the next step.
 * StartUp first resets the files, F10 and the listing count, then paints the backdrop and enters
 * RunMenu, whose loop keeps the highlighted item as a number from 1 to 3 and redraws after each
 * move. Leaving the loop means returning a Step for the caller to run; ShowQuitScreen returns the
 * one that ends the program.
 */
#include <array>
#include <string_view>

#include "console/draw_steps.hh"
#include "console/keys.hh"
#include "program/steps.hh"
#include "shell/title_screen.hh"

namespace dyelist {
namespace {

constexpr std::array<std::string_view, 3> kItems = {
    "       MAKE ANSI COLOR FILE       ",
    "     MAKE WILDCAT! COLOR FILE     ",
    " INCLUDE MY BBS IN THE NEXT ISSUE ",
};

// Items count from 1: item 1 stands on row 12, item 3 on row 16.
void DrawItem(Console& con, int item, bool highlighted) {
  Draw(con, {.fg = highlighted ? 1 : 7,
             .bg = highlighted ? 7 : 1,
             .row = 10 + 2 * item,
             .col = 23,
             .text = std::string(kItems[static_cast<std::size_t>(item - 1)])});
}

// The drawing of state `item`: the full drawing for item 1 paints all three plain first.
void DrawMenu(Console& con, int item) {
  for (int i = 1; i <= 3; ++i) DrawItem(con, i, i == item && item != 1);
  if (item == 1) DrawItem(con, 1, true);
}

const std::string kDown = Key::Extended(scan::kDown).Text();
const std::string kUp = Key::Extended(scan::kUp).Text();

Step RunMenu(Program& program) {
  Console& con = program.con;
  int item = 1;
  DrawMenu(con, item);
  for (;;) {
    const std::string key = con.PollKey();
    if (key.empty()) continue;
    if (key == kQuitMarker) return Step::To(ShowQuitScreen);
    if (key == "\r") {
      if (item == 3) return Step::To(StartOrderForm);
      return Step::To(StartConversion, item);
    }
    if (key == " " || key == kDown) {
      item = item % 3 + 1;
    } else if (key == kUp) {
      // Up is two steps forward in the circle: 1 gives 2 % 3 + 1 = 3, and 3 gives 4 % 3 + 1 = 2.
      item = (item + 1) % 3 + 1;
    } else {
      continue;
    }
    DrawMenu(con, item);
  }
}

}  // namespace

Step StartUp(Program& program, int) {
  Console& con = program.con;
  con.ResetFiles();
  con.AssignSoftKey(10, kQuitMarker + "\r");
  program.listing_count = 0;
  // This clears the screen, so the key hints have to follow it.
  DrawTitleScreen(con);
  Draw(con, {
                {.fg = 14,
                 .bg = 1,
                 .row = 9,
                 .col = 14,
                 .text = "USE <SPACEBAR> OR CURSOR KEYS TO HIGHLIGHT SELECTION"},
                {.row = 10, .col = 26, .text = "THEN  PRESS <ENTER> TO BEGIN"},
            });
  return RunMenu(program);
}

Step ShowQuitScreen(Program& program, int) {
  Console& con = program.con;
  con.SetColour(7, 0);
  con.ClearScreen();
  con.MoveCursor(3, 1);
  return Step::End(0);
}

}  // namespace dyelist
