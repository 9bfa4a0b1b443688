/*
 * Copies the screen's cells row by row, the order in which Frame::At indexes them, and the
 * cursor's state into a value that stands alone.
 */
#include "host/frame.hh"

#include <algorithm>

namespace dyelist {

Frame Frame::Of(const Screen& screen) {
  Frame f;
  std::size_t i = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column)
      f.cells[i++] = screen.At(row, column);
  }
  f.cursor_row = screen.CursorRow();
  f.cursor_column = std::min(screen.Column(), Screen::kColumns);
  f.cursor_visible = screen.CursorVisible();
  f.shape = screen.Shape();
  return f;
}

}  // namespace dyelist
