/*
 * Compares the drawn title screen with a fixed description of characters and colours, then checks
 * that drawing it again gives the same cells and that clearing the work area leaves the frame and
 * titles alone. ExpectTitleScreen combines a table of one-row runs with loops for the parts that
 * repeat down the screen. The cursor and current colours are checked too, since they carry over to
 * whatever is written next.
 */
#include "shell/title_screen.hh"

#include <gtest/gtest.h>

#include "program/publisher.hh"
#include "support/fake_devices.hh"
#include "support/screen_text.hh"

namespace dyelist {
namespace {

using testing::CellsAre;
using testing::Dump;
using testing::TestRig;
using testing::TextIs;

// One row of the expected screen: columns first-last hold `code` (or `text` from `first`).
struct Region {
  int row, first, last;
  unsigned char code;
  int fg, bg;
};

void ExpectTitleScreen(const Screen& s) {
  const Region regions[] = {
      {1, 1, 33, 247, 9, 1},    {1, 34, 34, 219, 9, 1},   {1, 45, 45, 219, 9, 1},
      {1, 35, 35, 255, 15, 1},  {1, 44, 44, 255, 15, 1},  {1, 46, 80, 247, 9, 1},
      {2, 1, 1, 255, 9, 0},     {2, 80, 80, 255, 9, 0},   {6, 10, 10, 219, 15, 1},
      {6, 69, 69, 219, 15, 1},  {6, 11, 68, 223, 15, 1},  {20, 10, 10, 219, 15, 1},
      {20, 69, 69, 219, 15, 1}, {20, 11, 68, 220, 15, 1}, {21, 12, 71, 219, 8, 8},
      {21, 1, 11, 219, 9, 0},   {21, 72, 80, 219, 9, 0},  {24, 1, 80, ' ', 9, 0},
      {25, 1, 32, 247, 9, 1},   {25, 33, 33, 219, 9, 1},  {25, 48, 48, 219, 9, 1},
      {25, 49, 80, 247, 9, 1},
  };
  for (const Region& r : regions) {
    EXPECT_TRUE(CellsAre(s, r.row, r.first, r.last, r.code, r.fg, r.bg))
        << "row " << r.row << " columns " << r.first << "-" << r.last << "\n"
        << Dump(s);
  }
  // Rows 3 to 5 and 22 to 23 are background across the full width; rows 6 to 21 show it only
  // outside the box and its shadow, in columns 1 to 9 and 72 to 80.
  for (int row = 3; row <= 23; ++row) {
    if (row < 6 || row > 21) {
      EXPECT_TRUE(CellsAre(s, row, 1, 80, 219, 9, 0)) << row;
    } else {
      EXPECT_TRUE(CellsAre(s, row, 1, 9, 219, 9, 0)) << row;
      EXPECT_TRUE(CellsAre(s, row, 72, 80, 219, 9, 0)) << row;
    }
  }
  // The shadow in columns 70 and 71 starts one row below the top of the box, so row 6 still has
  // background there and is checked after the loop.
  for (int row = 7; row <= 20; ++row) {
    EXPECT_TRUE(CellsAre(s, row, 70, 71, 219, 8, 8)) << row;
    if (row == 6 || row == 20) continue;
    EXPECT_TRUE(CellsAre(s, row, 10, 10, 219, 15, 1)) << row;
    EXPECT_TRUE(CellsAre(s, row, 69, 69, 219, 15, 1)) << row;
  }
  EXPECT_TRUE(CellsAre(s, 6, 70, 71, 219, 9, 0));
  EXPECT_TRUE(TextIs(s, 1, 36, "DYELIST!", 15, 1));
  EXPECT_TRUE(TextIs(s, 2, 2, publisher::kNotice, 8, 0));
  // The filler begins right after the notice, so its start follows the length of the text: a
  // notice of 40 characters would leave columns 42 to 79.
  EXPECT_TRUE(CellsAre(s, 2, 2 + static_cast<int>(publisher::kNotice.size()), 79, 255, 9, 0));
  EXPECT_TRUE(TextIs(s, 7, 21, "FRONT END FOR BBS DIRECTORY COLORIZER", 15, 1));
  EXPECT_TRUE(CellsAre(s, 7, 11, 20, 255, 15, 1));
  EXPECT_TRUE(CellsAre(s, 8, 11, 68, 255, 15, 1));
  EXPECT_TRUE(TextIs(s, 17, 58, "<F10>=Quit", 11, 1));
  EXPECT_TRUE(CellsAre(s, 17, 11, 57, 255, 15, 1));
  EXPECT_TRUE(TextIs(s, 19, 16, "Panterrestria Wildcat! Bulletin Board Directory", 15, 1));
  EXPECT_TRUE(TextIs(s, 25, 34, " Version 1.10 ", 0, 1));
}

TEST(DrawTitleScreen, ProducesTheTitleScreenCellByCell) {
  TestRig rig;
  DrawTitleScreen(rig.con);
  ExpectTitleScreen(rig.con.screen());
  EXPECT_EQ(rig.con.screen().CursorRow(), 18);
  EXPECT_EQ(rig.con.screen().Column(), 1);
  EXPECT_EQ(rig.con.screen().Foreground(), 11);
  EXPECT_EQ(rig.con.screen().Background(), 1);
}

TEST(DrawTitleScreen, SecondDrawingIsIdentical) {
  TestRig rig;
  DrawTitleScreen(rig.con);
  // This has to be a copy: the rig's own screen is scribbled on and redrawn before the comparison.
  const Screen first = rig.con.screen();
  // Other colours, another cursor position and stray text show whether the drawing depends on what
  // was there before.
  rig.con.SetColour(3, 4);
  rig.con.MoveCursor(12, 12);
  rig.con.Put("scribble");
  DrawTitleScreen(rig.con);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(rig.con.screen().At(r, c), first.At(r, c));
  }
}

TEST(ClearWorkArea, BlanksRows8To18AndKeepsTheTitles) {
  TestRig rig;
  DrawTitleScreen(rig.con);
  ClearWorkArea(rig.con);
  const Screen& s = rig.con.screen();
  // Only columns 11 to 68 are blanked, with character 255 rather than a space, and in colour 7
  // instead of the 15 that DrawTitleScreen used. The quit hint on row 17 goes with them.
  for (int row = 8; row <= 18; ++row) EXPECT_TRUE(CellsAre(s, row, 11, 68, 255, 7, 1)) << row;
  EXPECT_TRUE(TextIs(s, 7, 21, "FRONT END FOR BBS DIRECTORY COLORIZER", 15, 1));
  EXPECT_TRUE(TextIs(s, 19, 16, "Panterrestria Wildcat! Bulletin Board Directory", 15, 1));
  EXPECT_TRUE(CellsAre(s, 17, 10, 10, 219, 15, 1));
  EXPECT_TRUE(CellsAre(s, 17, 69, 69, 219, 15, 1));
  EXPECT_EQ(s.CursorRow(), 19);
  EXPECT_EQ(s.Column(), 1);
  EXPECT_EQ(s.Foreground(), 7);
  EXPECT_EQ(s.Background(), 1);
}

}  // namespace
}  // namespace dyelist
