/*
 * Drives the introduction screen and the start of the order form on a rig of fake devices, then
 * checks screen, returned answer and sounds. Three tests call ShowIntroduction directly, so with
 * no scripted key left they catch ScriptExhausted, with the screen as it stood at the prompt. The
 * last goes through rig.Run, where running out of keys shows as an empty status.
 * IntroductionPicture leaves rows 1-4, columns 19-72 unchecked, and the block-letter test covers
 * that area by its own rules.
 */
#include "orderform/introduction.hh"

#include <gtest/gtest.h>

#include <set>

#include "console/glyphs.hh"
#include "console/keys.hh"
#include "orderform/route_menu.hh"
#include "picture.hh"
#include "program/steps.hh"
#include "support/fake_devices.hh"
#include "support/screen_text.hh"

namespace dyelist {
namespace {

using testing::Dump;
using testing::Picture;
using testing::TestRig;
using testing::TextIs;

// Cells that no call below draws must be spaces in 15 on 0, so stray output fails the comparison
// too.
Picture IntroductionPicture() {
  // Ten cells, a space and nine blocks, which fill columns 13-22 between the left edge text ending
  // at 12 and the right edge text starting at 23.
  const std::string bar = " █████████"_cp437;
  Picture p(15, 0);
  p.Text(1, 1, " ┌───────────────┐"_cp437, 15, 0)
      .Ignore(1, 19, 72)
      .Text(1, 73, " (tm)", 9, 0)
      .Text(2, 1, " │"_cp437, 15, 0)
      .Text(2, 3, " █████"_cp437, 4, 0)
      .Text(2, 9, "         │"_cp437, 15, 0)
      .Ignore(2, 19, 72)
      .Text(3, 1, " │               │"_cp437, 15, 0)
      .Ignore(3, 19, 72)
      .Text(4, 1, " │       O       │"_cp437, 15, 0)
      .Ignore(4, 19, 72)
      .Text(5, 1, " │       ║ ┌───┬─┴──┬──┐"_cp437, 15, 0)
      .Text(6, 1, " │       ║ │   │    │  │"_cp437, 15, 0)
      .Text(6, 25, "      QUALITY SOFTWARE AT SHAREWARE PRICES ", 14, 0)
      .Text(7, 1, " └───────╨─┤   └────┘  │"_cp437, 15, 0)
      .Text(7, 25, "      ", 10, 0)
      .Fill(7, 31, 66, 196, 10, 0)
      .Text(8, 1, "           │           │"_cp437, 15, 0)
      .Text(9, 1, "           │"_cp437, 15, 0)
      .Text(9, 13, bar, 1, 0)
      .Text(9, 23, " │"_cp437, 15, 0)
      .Text(9, 25, "                PROUDLY PRESENTS", 11, 0)
      .Text(10, 1, "           │"_cp437, 15, 0)
      .Text(10, 13, bar, 1, 0)
      .Text(10, 23, " │"_cp437, 15, 0)
      .Text(11, 1, "           └───────────┘"_cp437, 15, 0)
      .Text(11, 25, "             -=*(INCLUSION FORM)*=-", 3, 0)
      .Fill(12, 1, 79, 205, 13, 0)
      .Text(14, 1, "     This program will create a completed form for Wildcat! SysOps who wish to",
            7, 0)
      .Text(15, 1, "to have their Wildcat! BBS included in the Panterrestria Wildcat! Directory.",
            7, 0)
      .Text(17, 1, "Please answer all questions completely. For an attractive display, please stay",
            7, 0)
      .Text(18, 1, "within the established margins.", 7, 0)
      .Text(21, 1, "     Mail this form so that it reaches us by the 25th of this month.", 7, 0)
      .Text(23, 1, "_______________TO QUIT PRESS", 14, 4)
      .Text(23, 29, " <F1O>", 15, 4)
      .Text(23, 35, "_____TO CONTINUE PRESS", 14, 4)
      .Text(23, 57, " <", 15, 4)
      .Fill(23, 59, 59, 17, 15, 4)
      .Text(23, 60, "──┘>"_cp437, 15, 4)
      .Text(23, 64, "________________", 14, 4);
  return p;
}

// No keys are scripted, so the first read throws and freezes the finished screen for inspection.
TEST(ShowIntroduction, DrawsEveryStepAndWaitsOnTheKeyBar) {
  TestRig rig;
  EXPECT_THROW(ShowIntroduction(rig.con), testing::ScriptExhausted);
  const Screen& s = rig.con.screen();
  EXPECT_EQ(IntroductionPicture().Differences(s), "") << Dump(s);
  // Input begins at column 5, inside the run of underscores that opens the bar, and the bar's 14
  // on 4 is still in force, so typed text blends into it.
  EXPECT_EQ(s.CursorRow(), 23);
  EXPECT_EQ(s.Column(), 5);
  EXPECT_EQ(s.Foreground(), 14);
  EXPECT_EQ(s.Background(), 4);
}

// Checks the lettering by its shape instead of cell by cell: permitted codes, one colour, ink in
// all four rows and the number of separate letters.
TEST(ShowIntroduction, SpellsTheNameInSixBlockLetters) {
  TestRig rig;
  EXPECT_THROW(ShowIntroduction(rig.con), testing::ScriptExhausted);
  const Screen& s = rig.con.screen();
  // In code page 437 these are the space, the full block, the lower half block and the upper half
  // block.
  const std::set<unsigned char> blocks = {' ', 219, 220, 223};
  // Indexed by the screen column itself, so entries outside 19-72 stay false.
  std::vector<bool> inked(80, false);
  for (int row = 1; row <= 4; ++row) {
    bool row_inked = false;
    for (int col = 19; col <= 72; ++col) {
      const Cell& cell = s.At(row, col);
      EXPECT_TRUE(blocks.count(cell.code)) << row << "," << col;
      EXPECT_EQ(cell.foreground, 12) << row << "," << col;
      EXPECT_EQ(cell.background, 0) << row << "," << col;
      if (cell.code != ' ') row_inked = inked[static_cast<std::size_t>(col)] = true;
    }
    EXPECT_TRUE(row_inked) << "row " << row;
  }
  // Letters are runs of inked columns with blank columns between them.
  int letters = 0;
  // A letter is counted at its leftmost column. Ink in 19-26, a blank 27 and ink from 28 on would
  // count as two; letters that touched would count as one.
  for (int col = 19; col <= 72; ++col) {
    if (inked[static_cast<std::size_t>(col)] &&
        (col == 19 || !inked[static_cast<std::size_t>(col - 1)])) {
      ++letters;
    }
  }
  EXPECT_EQ(letters, 6) << Dump(s);
}

// Enter ends the answer but is not part of the result. The bar opens with 15 underscores: four
// stay, "abc" takes columns 5-7 and eight follow it.
TEST(ShowIntroduction, TheAnswerIsTypedOverTheKeyBar) {
  TestRig rig;
  rig.terminal.Type("abc\r");
  EXPECT_EQ(ShowIntroduction(rig.con), "abc");
  const Screen& s = rig.con.screen();
  EXPECT_TRUE(TextIs(s, 23, 1, "____abc________TO QUIT PRESS", 14, 4)) << Dump(s);
  EXPECT_EQ(s.CursorRow(), 24);
  EXPECT_EQ(s.Column(), 1);
}

// The 14 notes of the order form's tune.
std::vector<double> TuneFrequencies(const testing::RecordingTones& tones) {
  // Notes of successive tunes are joined in playing order, so an extra tune would lengthen the
  // list and fail the comparison. Durations are not looked at.
  std::vector<double> out;
  for (const auto& tune : tones.tunes)
    for (const Note& n : tune) out.push_back(n.frequency_hz);
  return out;
}

// What counts is how the answer ends: the marker alone or after other text declines, while the
// marker followed by "x" goes on to the form.
TEST(StartOrderForm, OnlyF10AloneAtTheIntroductionDeclines) {
  const std::vector<double> tune = {1047, 1109, 1175, 1245, 1319, 1397, 1480,
                                    1568, 1661, 1760, 1661, 1865, 1865, 1976};
  struct Case {
    const char* name;
    const char* keys;
    bool declined;
  } cases[] = {
      {"F10", "<f10>", true},
      {"typed quit marker", "\xF7<ret>", true},
      {"Enter", "<ret>", false},
      {"text", "go<ret>", false},
      // F10 types its text after what was typed: the item ends with the marker.
      {"F10 after text", "ab<f10>", true},
      {"the marker inside text", "\xF7x<ret>", false},
  };
  for (const Case& c : cases) {
    TestRig rig;
    // The key's text includes the Enter, so one press of F10 both types the marker and enters it.
    rig.con.AssignSoftKey(10, kQuitMarker + "\r");
    // The route menu comes before the introduction and takes this first answer; without it the
    // case's keys would be read there.
    rig.terminal.Type("2\r");
    rig.terminal.Press(testing::Keys(c.keys));
    const std::optional<int> status = rig.Run(Step::To(StartOrderForm));
    const Screen& s = rig.con.screen();
    if (c.declined) {
      EXPECT_EQ(status, 0) << c.name;
      EXPECT_TRUE(TextIs(s, 1, 1, "You have elected not to print your order.", 7, 0))
          << c.name << Dump(s);
      // Declining ends the run before the tune, so silence is part of the expected result.
      EXPECT_TRUE(rig.tones.tunes.empty()) << c.name;
    } else {
      EXPECT_EQ(status, std::nullopt) << c.name;  // waiting at the first question
      EXPECT_TRUE(TextIs(s, 1, 32, " INCLUSION FORM", 12, 0)) << c.name << Dump(s);
      EXPECT_EQ(TuneFrequencies(rig.tones), tune) << c.name;
    }
  }
}

}  // namespace
}  // namespace dyelist
