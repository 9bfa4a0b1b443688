/*
 * Text becomes cells here: Write copies runs of plain glyphs straight into the grid and hands the
 * rest to WriteChar, which acts on control codes and passes other codes to PutGlyph. Column 81
 * marks a full row, whose line end waits until another glyph comes. LineEnd scrolls rows 1 to 24
 * and leaves the cells of row 25 alone. Changes to cells or cursor advance revision_, so that a
 * renderer knows to redraw.
 */
#include "console/screen.hh"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace dyelist {

namespace {

// The characters that do something other than show their glyph.
constexpr std::array<bool, 256> kActsOnCursor = [] {
  std::array<bool, 256> acts{};
  // These codes must match the cases of WriteChar: one handled there but absent here would be
  // drawn as a glyph by Write.
  for (int c : {7, 9, 10, 11, 12, 13, 28, 29, 30, 31}) acts[static_cast<std::size_t>(c)] = true;
  return acts;
}();

}  // namespace

Screen::Screen() = default;

void Screen::WriteChar(std::uint8_t code) {
  switch (code) {
    case 7:
      if (bell_handler_) bell_handler_();
      return;
    case 9:
      // Blanks overwrite the cells up to the next stop, at least one: from column 1 the cursor
      // lands on 9, from 73 on 81, the full row.
      do PutGlyph(' ');
      while ((column_ - 1) % 8 != 0 && column_ <= kColumns);
      return;
    case 10:
    case 13:
      LineEnd();
      return;
    case 11:
      row_ = 1;
      column_ = 1;
      ++revision_;
      return;
    case 12:
      Fill(1, kScrollRows);
      row_ = 1;
      column_ = 1;
      return;
    case 28:
      if (column_ < kColumns) ++column_;
      ++revision_;
      return;
    case 29:
      // From a full row, column 81, the step goes to 79, as if the cursor stood on 80.
      if (column_ > 1) column_ = std::min(column_, kColumns) - 1;
      ++revision_;
      return;
    case 30:
      if (row_ > 1) row_ = std::min(row_, kScrollRows + 1) - 1;
      ++revision_;
      return;
    case 31:
      if (row_ < kScrollRows) ++row_;
      ++revision_;
      return;
    default:
      PutGlyph(code);
  }
}

void Screen::PutGlyph(std::uint8_t code) {
  if (column_ > kColumns) LineEnd();
  cells_[Index(row_, column_)] = Cell{code, foreground_, background_};
  ++column_;
  ++revision_;
}

void Screen::Write(std::string_view text) {
  // Runs of plain glyphs within the row go straight to their cells; the rest follows the table.
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const auto code = static_cast<std::uint8_t>(text[i]);
    if (kActsOnCursor[code] || column_ > kColumns) {
      WriteChar(code);
      ++i;
      continue;
    }
    const int column = column_;
    // The run ends at the row's edge: from column 78 at most three glyphs fit, which leaves
    // column_ at 81, and a further glyph goes through WriteChar for its line end.
    const std::size_t end = std::min(size, i + static_cast<std::size_t>(kColumns - column + 1));
    const Cell pen{0, foreground_, background_};
    Cell* cell = &cells_[Index(row_, column)];
    std::size_t j = i;
    for (; j < end; ++j) {
      const auto glyph = static_cast<std::uint8_t>(text[j]);
      if (kActsOnCursor[glyph]) break;
      *cell++ = Cell{glyph, pen.foreground, pen.background};
    }
    column_ = column + static_cast<int>(j - i);
    i = j;
    // Counted at once: a bell that follows presents the frame, which must hold these glyphs.
    ++revision_;
  }
}

void Screen::LineEnd() {
  column_ = 1;
  // A line end on row 25 scrolls the area above it too, and the cursor ends on row 24.
  if (row_ == kRows) row_ = kScrollRows;
  if (row_ == kScrollRows) {
    ScrollUp();
  } else {
    ++row_;
  }
  ++revision_;
}

void Screen::ScrollUp() {
  // Goes from top to bottom, so that each row is read before it is overwritten.
  for (int row = 1; row < kScrollRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      cells_[Index(row, column)] = cells_[Index(row + 1, column)];
    }
  }
  Fill(kScrollRows, kScrollRows);
  ++scroll_count_;
}

void Screen::Fill(int first_row, int last_row) {
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      cells_[Index(row, column)] = Cell{' ', foreground_, background_};
    }
  }
  ++revision_;
}

void Screen::PutNumber(float value) {
  std::string text = value < 0 ? "-" : " ";
  const double magnitude = std::fabs(static_cast<double>(value));
  char digits[32];
  // Whole numbers below ten million print without an exponent: 5 gives " 5 ", while 10000000 gives
  // " 1E+07 ".
  if (magnitude == std::floor(magnitude) && magnitude < 1e7) {
    std::snprintf(digits, sizeof digits, "%.0f", magnitude);
  } else {
    // Seven significant digits, as single precision carries.
    std::snprintf(digits, sizeof digits, "%.7G", magnitude);
  }
  text += digits;
  text += ' ';
  Put(text);
}

// Leaves revision_ alone, since the colours only affect cells written later.
void Screen::SetColour(int foreground) {
  foreground_ = static_cast<std::uint8_t>(foreground & 31);
}

void Screen::SetColour(int foreground, int background) {
  SetColour(foreground);
  background_ = static_cast<std::uint8_t>(background & 15);
}

void Screen::MoveCursor(int row, int column) {
  row_ = row < 1 ? 1 : (row > kRows ? kRows : row);
  column_ = column < 1 ? 1 : (column > kColumns ? kColumns : column);
  ++revision_;
}

void Screen::PlaceCursor(int row, int column) {
  row_ = row < 1 ? 1 : (row > kRows ? kRows : row);
  column_ = column < 1 ? 1 : (column > kColumns + 1 ? kColumns + 1 : column);
  ++revision_;
}

void Screen::ClearScreen() {
  // Unlike code 12, this clears row 25 as well.
  Fill(1, kRows);
  row_ = 1;
  column_ = 1;
}

void Screen::ShowCursor(CursorShape shape) {
  cursor_visible_ = true;
  shape_ = shape;
  ++revision_;
}

void Screen::HideCursor() {
  cursor_visible_ = false;
  ++revision_;
}

}  // namespace dyelist
