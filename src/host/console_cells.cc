/*
 * Turns a frame into console cells for one blink phase, and compares two such pictures row by row.
 * Blinking is resolved into plain colours beforehand, so a phase change shows up as ordinary
 * differences. Runs may span short unchanged gaps.
 */
#include "host/console_cells.hh"

#include <algorithm>

#include "console/cp437.hh"
#include "console/palette.hh"

namespace dyelist {

ConsoleCell ConsoleCellOf(const Cell& cell, bool blink_shown) {
  const ShownColours shown = Shown(cell.foreground, cell.background);
  const int foreground = shown.blink && !blink_shown ? shown.background : shown.foreground;
  // Shown foreground 14 on background 1 gives attribute 14 + 16 = 30.
  return {static_cast<char16_t>(Cp437ToUnicode(cell.code)),
          static_cast<std::uint16_t>(foreground + 16 * shown.background)};
}

ConsoleCells ConsoleCellsOf(const Frame& frame, bool blink_shown) {
  ConsoleCells cells;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    cells[i] = ConsoleCellOf(frame.cells[i], blink_shown);
  }
  return cells;
}

bool HasBlinkingCells(const Frame& frame) {
  return std::ranges::any_of(frame.cells,
                             [](const Cell& c) { return Shown(c.foreground, 0).blink; });
}

std::vector<CellRun> ChangedRuns(const ConsoleCells& shown, const ConsoleCells& next) {
  std::vector<CellRun> runs;
  for (int row = 0; row < Screen::kRows; ++row) {
    const std::size_t base = static_cast<std::size_t>(row * Screen::kColumns);
    bool open = false;
    CellRun run{row, 0, 0};
    for (int column = 0; column < Screen::kColumns; ++column) {
      const std::size_t i = base + static_cast<std::size_t>(column);
      if (shown[i] == next[i]) continue;
      // run.last is the latest changed column: after 3, a change at 11 joins the run (7 unchanged
      // between), one at 12 starts another.
      if (open && column - run.last > kRunGap) {
        runs.push_back(run);
        open = false;
      }
      if (!open) {
        run.first = column;
        open = true;
      }
      run.last = column;
    }
    // Without this the row's last run would be lost.
    if (open) runs.push_back(run);
  }
  return runs;
}

}  // namespace dyelist
