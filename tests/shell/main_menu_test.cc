/*
 * Runs the program from StartUp with scripted keys and checks which main menu item ends up
 * highlighted, or that F10 leaves the quit screen. The menu keeps waiting for keys, so a run whose
 * script is used up returns std::nullopt with the last drawn menu still on the screen; F10 ends
 * the run with status 0. The highlight is read back from the text colours alone.
 */
#include <gtest/gtest.h>

#include "program/steps.hh"
#include "support/fake_devices.hh"
#include "support/screen_text.hh"

namespace dyelist {
namespace {

using testing::CellsAre;
using testing::TestRig;
using testing::TextIs;

constexpr const char* kItem[] = {
    "       MAKE ANSI COLOR FILE       ",
    "     MAKE WILDCAT! COLOR FILE     ",
    " INCLUDE MY BBS IN THE NEXT ISSUE ",
};

// Items sit on rows 12, 14 and 16, and the highlighted one swaps the normal 7 on 1 for 1 on 7. An
// item in neither pair fails the test, as does a second highlight; the result is 0 when no item is
// highlighted.
int Highlighted(const Screen& s) {
  int found = 0;
  for (int item = 1; item <= 3; ++item) {
    const int row = 10 + 2 * item;
    if (TextIs(s, row, 23, kItem[item - 1], 1, 7)) {
      EXPECT_EQ(found, 0) << "two items highlighted";
      found = item;
    } else {
      EXPECT_TRUE(TextIs(s, row, 23, kItem[item - 1], 7, 1)) << "item " << item;
    }
  }
  return found;
}

TEST(StartUp, DrawsInstructionsAndHighlightsItemOne) {
  TestRig rig;
  EXPECT_EQ(rig.Run(Step::To(StartUp)), std::nullopt);
  const Screen& s = rig.con.screen();
  EXPECT_TRUE(TextIs(s, 9, 14, "USE <SPACEBAR> OR CURSOR KEYS TO HIGHLIGHT SELECTION", 14, 1));
  EXPECT_TRUE(TextIs(s, 10, 26, "THEN  PRESS <ENTER> TO BEGIN", 14, 1));
  EXPECT_EQ(Highlighted(s), 1);
  EXPECT_EQ(s.Foreground(), 1);
  EXPECT_EQ(s.Background(), 7);
  EXPECT_EQ(rig.program.listing_count, 0);
}

TEST(MainMenu, KeysMoveTheHighlight) {
  struct Case {
    const char* name;
    const char* keys;
    int item;
    int fg, bg;  // colours left by the drawing
  } cases[] = {
      {"down", "<down>", 2, 7, 1},
      {"down down", "<down><down>", 3, 1, 7},
      {"down wraps", "<down><down><down>", 1, 1, 7},
      {"up wraps", "<up>", 3, 1, 7},
      {"up up", "<up><up>", 2, 7, 1},
      {"space is down", "  ", 3, 1, 7},
      {"ignored keys", "<left><right><esc>5x", 1, 1, 7},
  };
  // A fresh rig for each case starts the highlight at item 1, so three downs go 2, 3 and back to
  // 1.
  for (const Case& c : cases) {
    TestRig rig;
    rig.terminal.Press(testing::Keys(c.keys));
    EXPECT_EQ(rig.Run(Step::To(StartUp)), std::nullopt) << c.name;
    EXPECT_EQ(Highlighted(rig.con.screen()), c.item) << c.name;
    EXPECT_EQ(rig.con.screen().Foreground(), c.fg) << c.name;
    EXPECT_EQ(rig.con.screen().Background(), c.bg) << c.name;
  }
}

TEST(MainMenu, F10InEveryStateShowsTheQuitScreen) {
  for (int downs = 0; downs < 3; ++downs) {
    TestRig rig;
    // Zero, one or two downs put the highlight on item 1, 2 or 3 before F10 arrives.
    for (int i = 0; i < downs; ++i) rig.terminal.Press(testing::Keys("<down>"));
    rig.terminal.Press(testing::Keys("<f10>"));
    EXPECT_EQ(rig.Run(Step::To(StartUp)), 0);
    const Screen& s = rig.con.screen();
    for (int row = 1; row <= 25; ++row) EXPECT_TRUE(CellsAre(s, row, 1, 80, ' ', 7, 0)) << row;
    EXPECT_EQ(s.CursorRow(), 3);
    EXPECT_EQ(s.Column(), 1);
  }
}

}  // namespace
}  // namespace dyelist
