// Frames as the Windows console's cells, and the runs of changed cells written per frame.

#include "host/console_cells.hh"

#include <gtest/gtest.h>

namespace dyelist {
namespace {

TEST(ConsoleCells, GlyphsAndColoursAsTheConsoleHasThem) {
  struct Case {
    Cell cell;
    bool blink_shown;
    ConsoleCell expected;
  } cases[] = {
      {{219, 9, 1}, true, {u'\u2588', 0x19}},  // light blue full block on blue
      {{'A', 7, 0}, true, {u'A', 0x07}},
      {{247, 14, 4}, true, {u'\u2248', 0x4E}},
      {{'x', 7, 9}, true, {u'x', 0x17}},       // background 9 shows as 1, not bright
      {{255, 0, 7}, true, {u'\u00A0', 0x70}},  // the blank-looking filler
      {{0, 7, 0}, true, {u' ', 0x07}},
      {{1, 15, 0}, true, {u'\u263A', 0x0F}},
      // Blinking: shown in its colour, hidden in its background's.
      {{'B', 31, 1}, true, {u'B', 0x1F}},
      {{'B', 31, 1}, false, {u'B', 0x11}},
      {{'B', 20, 10}, false, {u'B', 0x22}},
      // The phase does not touch cells that do not blink.
      {{'C', 15, 1}, false, {u'C', 0x1F}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConsoleCellOf(c.cell, c.blink_shown), c.expected)
        << int{c.cell.code} << " " << int{c.cell.foreground} << " on " << int{c.cell.background};
  }
}

TEST(ConsoleCells, BlinkingCellsAreFound) {
  Frame frame;
  EXPECT_FALSE(HasBlinkingCells(frame));
  frame.cells[Frame::kCells - 1].foreground = 16;
  EXPECT_TRUE(HasBlinkingCells(frame));
  frame.cells[Frame::kCells - 1].foreground = 15;
  frame.cells[0].background = 15;  // a background of 8-15 does not blink
  EXPECT_FALSE(HasBlinkingCells(frame));
}

TEST(ConsoleCells, OnlyChangedCellsAreWritten) {
  const ConsoleCells blank{};
  EXPECT_TRUE(ChangedRuns(blank, blank).empty());

  const auto with = [&blank](std::initializer_list<std::pair<int, int>> changed) {
    ConsoleCells cells = blank;
    for (const auto& [row, column] : changed) {
      cells[static_cast<std::size_t>(row * 80 + column)].character = u'#';
    }
    return ChangedRuns(blank, cells);
  };
  EXPECT_EQ(with({{0, 0}}), (std::vector<CellRun>{{0, 0, 0}}));
  EXPECT_EQ(with({{24, 79}}), (std::vector<CellRun>{{24, 79, 79}}));
  // Fewer than eight unchanged cells between two changes: one run; eight or more: two.
  EXPECT_EQ(with({{3, 10}, {3, 17}}), (std::vector<CellRun>{{3, 10, 17}}));
  EXPECT_EQ(with({{3, 10}, {3, 18}}), (std::vector<CellRun>{{3, 10, 18}}));
  EXPECT_EQ(with({{3, 10}, {3, 19}}), (std::vector<CellRun>{{3, 10, 10}, {3, 19, 19}}));
  // Runs never cross a row.
  EXPECT_EQ(with({{5, 79}, {6, 0}}), (std::vector<CellRun>{{5, 79, 79}, {6, 0, 0}}));
  // An attribute alone is a change too.
  ConsoleCells recoloured = blank;
  recoloured[100].attribute = 0x1F;
  EXPECT_EQ(ChangedRuns(blank, recoloured), (std::vector<CellRun>{{1, 20, 20}}));
}

}  // namespace
}  // namespace dyelist
