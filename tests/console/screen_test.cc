/*
 * Drives a Screen through its cursor, text, number, tab and control-character calls, then reads
 * back cells, colours and the cursor. Rows and columns count from 1, in 25 rows of 80, and row 25
 * stays out of the scrolling that moves rows 1 to 24. A full row leaves the cursor at column 81,
 * where the wrap waits for the next character or line end; several tests depend on that state. The
 * last test writes random text in two ways and demands identical screens.
 */
#include "console/screen.hh"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/screen_text.hh"

namespace dyelist {
namespace {

using testing::CellsAre;
using testing::Text;

// The alphabet repeats every 26 characters, so the 80th letter is B (79 % 26 = 1).
std::string Letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('A' + i % 26));
  return s;
}

TEST(ScreenLineEnds, FullRowThenLineEndAdvancesOneRow) {
  Screen s;
  s.MoveCursor(5, 1);
  // The full row leaves a wrap waiting, and the line end uses it up: the cursor goes to row 6, not
  // row 7.
  s.PutLine(Letters(80));
  s.Put("x");
  EXPECT_EQ(s.CursorRow(), 6);
  EXPECT_EQ(s.At(6, 1).code, 'x');
  EXPECT_EQ(s.At(5, 80).code, Letters(80).back());
}

TEST(ScreenLineEnds, FullRow24ScrollsRowsOneTo24) {
  Screen s;
  s.MoveCursor(1, 1);
  s.Put("top");
  s.MoveCursor(2, 1);
  s.Put("second");
  s.MoveCursor(25, 1);
  s.Put("bar");
  // Set after the texts are written, so that the row blanked by the scroll shows whether it takes
  // the current colours.
  s.SetColour(3, 4);
  s.MoveCursor(24, 1);
  // The line end scrolls rows 1 to 24 by one: "top" is lost, "second" moves to row 1 and the
  // letters to row 23.
  s.PutLine(Letters(80));
  EXPECT_EQ(Text(s, 1, 1, 6), "second");
  EXPECT_EQ(Text(s, 23, 1, 80), Letters(80));
  EXPECT_TRUE(CellsAre(s, 24, 1, 80, ' ', 3, 4));
  EXPECT_EQ(Text(s, 25, 1, 3), "bar");
  EXPECT_EQ(s.CursorRow(), 24);
  EXPECT_EQ(s.Column(), 1);
}

TEST(ScreenLineEnds, LineEndOnRow25KeepsRow25AndScrolls) {
  Screen s;
  s.MoveCursor(24, 1);
  s.Put("was 24");
  s.MoveCursor(25, 1);
  // A line end on row 25 moves the rows above it and leaves the cursor on row 24, not on row 25.
  s.PutLine("Z");
  EXPECT_EQ(s.At(25, 1).code, 'Z');
  EXPECT_EQ(Text(s, 23, 1, 6), "was 24");
  EXPECT_EQ(s.CursorRow(), 24);
  EXPECT_EQ(s.Column(), 1);
}

TEST(ScreenRoomCheck, TextLongerThanRoomStartsOnNextRow) {
  Screen s;
  // Columns 75 to 80 offer six places for ten characters, so the text moves whole to the next row.
  s.MoveCursor(1, 75);
  s.Put("0123456789");
  EXPECT_EQ(Text(s, 2, 1, 10), "0123456789");
  EXPECT_EQ(s.At(1, 75).code, ' ');
}

TEST(ScreenRoomCheck, LongTextFromColumnOneWrapsWithoutLineEndFirst) {
  Screen s;
  s.MoveCursor(3, 1);
  s.Put(Letters(90));
  EXPECT_EQ(Text(s, 3, 1, 80), Letters(80));
  EXPECT_EQ(Text(s, 4, 1, 10), Letters(90).substr(80));
}

TEST(ScreenRoomCheck, ExactFitLeavesColumn81) {
  Screen s;
  s.MoveCursor(1, 71);
  s.Put("0123456789");
  EXPECT_EQ(Text(s, 1, 71, 80), "0123456789");
  EXPECT_EQ(s.Column(), 81);
  // An empty text must not set off the waiting wrap; the "x" below does.
  s.Put("");
  EXPECT_EQ(s.Column(), 81);
  EXPECT_EQ(s.CursorRow(), 1);
  s.Put("x");
  EXPECT_EQ(s.At(2, 1).code, 'x');
}

TEST(ScreenColours, ClearScreenUsesCurrentColoursOnAllRows) {
  Screen s;
  s.MoveCursor(25, 1);
  s.Put("bar");
  s.SetColour(7, 9);
  s.ClearScreen();
  for (int r = 1; r <= 25; ++r) EXPECT_TRUE(CellsAre(s, r, 1, 80, ' ', 7, 9)) << r;
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.Column(), 1);
  // With one argument the background keeps its value.
  s.SetColour(31);
  EXPECT_EQ(s.Foreground(), 31);
  EXPECT_EQ(s.Background(), 9);
}

TEST(ScreenNumbers, PutNumberWritesSignDigitsAndSpace) {
  struct Case {
    float value;
    std::string text;
  } cases[] = {{0, " 0 "}, {1234, " 1234 "}, {3, " 3 "}, {9999999, " 9999999 "}, {-5, "-5 "}};
  for (const Case& c : cases) {
    Screen s;
    s.MoveCursor(1, 1);
    s.PutNumber(c.value);
    EXPECT_EQ(Text(s, 1, 1, static_cast<int>(c.text.size())), c.text) << c.value;
    EXPECT_EQ(s.Column(), 1 + static_cast<int>(c.text.size()));
  }
}

TEST(ScreenNumbers, PutNumberRoomCheckCoversSignAndTrailingSpace) {
  Screen s;
  // Five places are left. The sign place and digits would fit, but the trailing space makes six,
  // so the number moves to row 2.
  s.MoveCursor(1, 76);
  s.PutNumber(1234);
  EXPECT_EQ(Text(s, 2, 1, 6), " 1234 ");
}

TEST(ScreenTabs, TabToTargetsColumnModuloWidth) {
  struct Case {
    int start, n, row, column;
  } cases[] = {
      {1, 3, 1, 3},     // two spaces
      {41, 33, 2, 33},  // past the target: line end first
      {33, 33, 1, 33},  // already there: nothing
      {10, 90, 1, 10},  // 90 is column 10
      {5, 0, 2, 1},     // below 1 counts as 1
  };
  for (const Case& c : cases) {
    Screen s;
    s.MoveCursor(1, c.start);
    s.TabTo(c.n);
    EXPECT_EQ(s.CursorRow(), c.row) << c.start << "->" << c.n;
    EXPECT_EQ(s.Column(), c.column) << c.start << "->" << c.n;
  }
}

TEST(ScreenCharacters, ControlCharactersFollowTheTable) {
  Screen s;
  int bells = 0;
  s.SetBellHandler([&] { ++bells; });
  s.MoveCursor(3, 5);
  s.WriteChar(7);
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(s.Column(), 5);
  s.MoveCursor(3, 1);
  s.WriteChar(9);
  EXPECT_EQ(s.Column(), 9);
  s.WriteChar(13);
  EXPECT_EQ(s.CursorRow(), 4);
  s.WriteChar(10);
  EXPECT_EQ(s.CursorRow(), 5);
  // From row 5, column 1: two steps right and one left give column 2; one down and two up give row
  // 4.
  s.WriteChar(28);
  s.WriteChar(28);
  s.WriteChar(29);
  s.WriteChar(31);
  s.WriteChar(30);
  s.WriteChar(30);
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(s.Column(), 2);
  // Nine glyphs fill columns 2 to 10, so code 0 lands at column 2 and code 255 at column 10.
  for (int glyph : {0, 1, 6, 8, 14, 17, 27, 127, 255})
    s.WriteChar(static_cast<std::uint8_t>(glyph));
  EXPECT_EQ(s.At(4, 2).code, 0);
  EXPECT_EQ(s.At(4, 10).code, 255);
  s.WriteChar(11);
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.Column(), 1);
  s.MoveCursor(25, 1);
  s.Put("keep");
  s.SetColour(2, 3);
  // Unlike ClearScreen, this code leaves row 25 as it was.
  s.WriteChar(12);
  EXPECT_TRUE(CellsAre(s, 24, 1, 80, ' ', 2, 3));
  EXPECT_EQ(Text(s, 25, 1, 4), "keep");
}

TEST(ScreenCharacters, TextWritesLikeItsCharactersOneByOne) {
  // Runs of glyphs take a shorter way into the cells; the result must be the character table's.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    Screen by_text;
    Screen by_char;
    int bells_text = 0, bells_char = 0;
    by_text.SetBellHandler([&] { ++bells_text; });
    by_char.SetBellHandler([&] { ++bells_char; });
    // Row 25 is among the starting rows, so its special line-end rule is tried as well as
    // scrolling from row 24.
    const int row = 1 + static_cast<int>(random() % 25);
    const int column = 1 + static_cast<int>(random() % 80);
    const int foreground = static_cast<int>(random() % 32);
    const int background = static_cast<int>(random() % 16);
    for (Screen* s : {&by_text, &by_char}) {
      s->SetColour(foreground, background);
      s->MoveCursor(row, column);
    }
    std::string text(random() % 300, ' ');
    for (char& c : text) {
      // Mostly glyphs, with every control character now and then.
      c = static_cast<char>(random() % 8 == 0 ? random() % 32 : 32 + random() % 224);
    }
    // Write breaks a text where the row ends; if it moved a long text to the next row first, as
    // Put does, the two screens would differ.
    by_text.Write(text);
    for (char c : text) by_char.WriteChar(static_cast<std::uint8_t>(c));
    for (int r = 1; r <= Screen::kRows; ++r) {
      for (int c = 1; c <= Screen::kColumns; ++c) {
        // A fatal check, as one differing cell would otherwise bring up to 2000 failures per
        // round.
        ASSERT_EQ(by_text.At(r, c), by_char.At(r, c))
            << "round " << round << " at " << r << "," << c;
      }
    }
    ASSERT_EQ(by_text.CursorRow(), by_char.CursorRow()) << round;
    ASSERT_EQ(by_text.Column(), by_char.Column()) << round;
    ASSERT_EQ(bells_text, bells_char) << round;
  }
}

}  // namespace
}  // namespace dyelist
