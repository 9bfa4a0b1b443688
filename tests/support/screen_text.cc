/*
 * Reads ranges of cells out of the screen model for a test to compare or print. Rows and columns
 * count from 1 and `last` is included. Text and the two checks work on raw character codes, and
 * only Dump converts them to UTF-8.
 */
#include "support/screen_text.hh"

#include "console/cp437.hh"
#include "console/utf8.hh"

namespace dyelist::testing {

std::string Text(const Screen& screen, int row, int first, int last) {
  std::string out;
  for (int c = first; c <= last; ++c) out.push_back(static_cast<char>(screen.At(row, c).code));
  return out;
}

bool CellsAre(const Screen& screen, int row, int first, int last, unsigned char code,
              int foreground, int background) {
  // An empty range, with `last` below `first`, gives true.
  for (int c = first; c <= last; ++c) {
    const Cell& cell = screen.At(row, c);
    if (cell.code != code || cell.foreground != foreground || cell.background != background) {
      return false;
    }
  }
  return true;
}

bool TextIs(const Screen& screen, int row, int first, std::string_view text, int foreground,
            int background) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Cell& cell = screen.At(row, first + static_cast<int>(i));
    // The cast matters for codes above 127, which a signed char would hold as negative numbers.
    if (cell.code != static_cast<unsigned char>(text[i]) || cell.foreground != foreground ||
        cell.background != background) {
      return false;
    }
  }
  return true;
}

std::string Dump(const Screen& screen) {
  std::string out;
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kColumns; ++c)
      AppendUtf8(out, Cp437ToUnicode(screen.At(r, c).code));
    // Each row ends in a newline, the last one too.
    out.push_back('\n');
  }
  return out;
}

}  // namespace dyelist::testing
