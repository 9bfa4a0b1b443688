#pragma once
// A snapshot of what the console screen shows: its cells and its text cursor.

#include <array>
#include <chrono>

#include "console/screen.hh"

namespace dyelist {

// Frames are drawn at most this often while the program is busy; urgent ones always.
inline constexpr std::chrono::microseconds kFrameInterval{16'667};

struct Frame {
  static constexpr int kCells = Screen::kRows * Screen::kColumns;

  std::array<Cell, kCells> cells{};
  int cursor_row = 1;
  int cursor_column = 1;  // 1-80: a full row (column 81) shows the cursor on column 80
  bool cursor_visible = false;
  CursorShape shape = CursorShape::kUnderline;

  static Frame Of(const Screen& screen);

  const Cell& At(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * Screen::kColumns + (column - 1))];
  }

  friend bool operator==(const Frame&, const Frame&) = default;
};

}  // namespace dyelist
