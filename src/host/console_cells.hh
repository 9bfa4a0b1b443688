#pragma once
// A frame as the cells of a Windows console (a UTF-16 character and an attribute each), and the
// runs of cells that differ between two such pictures, so that only what changed is written.
// Pure, so that it is built and tested on every system.
//
// The console's colour bits are the PC's (blue 1, green 2, red 4, bright 8), so an attribute is
// the shown foreground plus 16 times the shown background. The console has no blinking
// attribute: a blinking cell is drawn with its foreground in the phase it shows and in its
// background colour in the phase it is hidden, as a PC's blink hides it.

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "host/frame.hh"

namespace dyelist {

struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t attribute = 7;

  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

using ConsoleCells = std::array<ConsoleCell, Frame::kCells>;

// A PC's blink: the VGA shows blinking text for 16 frames of its 70 Hz text mode, then hides it
// for 16.
inline constexpr std::chrono::microseconds kBlinkHalfPeriod{228'571};

ConsoleCell ConsoleCellOf(const Cell& cell, bool blink_shown);
ConsoleCells ConsoleCellsOf(const Frame& frame, bool blink_shown);

// True when a cell of `frame` blinks (foreground 16-31).
bool HasBlinkingCells(const Frame& frame);

// Cells row-1 .. of one row, columns first..last (from 0), to be written in one call.
struct CellRun {
  int row = 0;
  int first = 0;
  int last = 0;

  friend bool operator==(const CellRun&, const CellRun&) = default;
};

// The runs that turn `shown` into `next`: per row, the changed cells, where two changes with
// fewer than `kRunGap` unchanged cells between them share one run.
inline constexpr int kRunGap = 8;
std::vector<CellRun> ChangedRuns(const ConsoleCells& shown, const ConsoleCells& next);

}  // namespace dyelist
