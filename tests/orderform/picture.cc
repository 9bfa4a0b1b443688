/*
 * Holds an expected screen as a grid of cells and reports where a real one departs from it, along
 * with helpers for typing a form and searching output. A test starts from a blank Picture and
 * layers text and fills on it, later calls replacing earlier ones. Drawing goes through At, which
 * checks the position, and Differences then compares the cells still marked as checked.
 */
#include "picture.hh"

#include <cstdio>
#include <stdexcept>

#include "console/cp437.hh"
#include "console/utf8.hh"

namespace dyelist::testing {

Picture::Picture(int foreground, int background) {
  for (Expected& e : cells_) {
    e.cell =
        Cell{' ', static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background)};
  }
}

// Rows and columns count from 1, so on an 80-column screen row 2, column 1 is index 80. The range
// check stops an overlong text from running on into the next row unnoticed.
Picture::Expected& Picture::At(int row, int column) {
  if (row < 1 || row > Screen::kRows || column < 1 || column > Screen::kColumns) {
    throw std::out_of_range("a picture cell outside the screen");
  }
  return cells_[static_cast<std::size_t>((row - 1) * Screen::kColumns + column - 1)];
}

// Bytes are stored as character codes, one per cell. An empty text changes nothing, and drawing
// over an ignored cell does not make it checked again.
Picture& Picture::Text(int row, int column, std::string_view text, int foreground, int background) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    At(row, column + static_cast<int>(i)).cell =
        Cell{static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(foreground),
             static_cast<std::uint8_t>(background)};
  }
  return *this;
}

// Both ends are included, so equal columns fill one cell; a first column beyond the last fills
// none.
Picture& Picture::Fill(int row, int first, int last, unsigned char code, int foreground,
                       int background) {
  for (int c = first; c <= last; ++c) {
    At(row, c).cell =
        Cell{code, static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background)};
  }
  return *this;
}

Picture& Picture::Ignore(int row, int first, int last) {
  for (int c = first; c <= last; ++c) At(row, c).checked = false;
  return *this;
}

std::string Picture::Differences(const Screen& screen) const {
  std::string out;
  int shown = 0;
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kColumns; ++c) {
      const Expected& e = cells_[static_cast<std::size_t>((r - 1) * Screen::kColumns + c - 1)];
      const Cell& got = screen.At(r, c);
      if (!e.checked || got == e.cell) continue;
      // The count goes on after the twelfth difference while the descriptions stop. Fifteen
      // differing cells give twelve lines and a note of 3 more.
      if (++shown > 12) continue;  // the first few tell the story
      char line[96];
      std::string want_glyph, got_glyph;
      // Screen codes are turned into UTF-8 so that box and block glyphs are readable in the test's
      // output.
      AppendUtf8(want_glyph, Cp437ToUnicode(e.cell.code));
      AppendUtf8(got_glyph, Cp437ToUnicode(got.code));
      std::snprintf(line, sizeof line, "(%d,%d) want %s %d/%d, got %s %d/%d\n", r, c,
                    want_glyph.c_str(), e.cell.foreground, e.cell.background, got_glyph.c_str(),
                    got.foreground, got.background);
      out += line;
    }
  }
  if (shown > 12) out += "... " + std::to_string(shown - 12) + " more cells differ\n";
  return out;
}

void TypeForm(ScriptedTerminal& terminal, const OrderForm& form) {
  for (const std::string& answer : AnswersInOrder(form)) terminal.Type(answer + "\r");
}

// A final CR LF adds no empty line: "a\r\n" gives one line and "a\r\nb" gives two. Empty input
// gives none.
std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Rows are searched one at a time, so text that wraps onto the next row is not found. Rows count
// from 1, which leaves 0 free to mean absent.
int RowWith(const Screen& screen, std::string_view text) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::string cells;
    for (int c = 1; c <= Screen::kColumns; ++c)
      cells.push_back(static_cast<char>(screen.At(row, c).code));
    if (cells.find(text) != std::string::npos) return row;
  }
  return 0;
}

}  // namespace dyelist::testing
