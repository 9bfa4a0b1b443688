#pragma once
// Rows of cells as a PC ANSI terminal shows them, collected from an AnsiTerminal, and the same
// read back from an HTML page, so that a test can compare what the two show.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "colouriser/ansi_terminal.hh"
#include "console/cp437.hh"

namespace dyelist::testing {

using Row = std::vector<AnsiCell>;
using Rows = std::vector<Row>;

class RowCollector : public AnsiRowSink {
 public:
  void Row(const AnsiRow& row) override { rows.push_back(row.Cells()); }
  Rows rows;
};

// The rows a PC ANSI terminal shows for `bytes`, the unfinished last row included.
inline Rows ShownByTerminal(std::string_view bytes) {
  RowCollector collector;
  AnsiTerminal terminal(collector);
  terminal.Feed(bytes);
  terminal.Finish();
  return collector.rows;
}

// A glyph that shows nothing on a black background: its colour cannot be seen.
inline bool ShowsBlank(const AnsiCell& cell) {
  const char32_t glyph = Cp437ToUnicode(cell.code);
  return cell.background == 0 && (glyph == U' ' || glyph == U'\u00A0');
}

// What a person sees of a row: the glyphs, with the colours of those that show them; blank
// glyphs on black at the end of a row are not seen at all.
struct SeenCell {
  char32_t glyph;
  int foreground;  // -1 for a blank glyph on black
  int background;
  friend bool operator==(const SeenCell&, const SeenCell&) = default;
};
using SeenRow = std::vector<SeenCell>;

inline std::vector<SeenRow> Seen(const Rows& rows) {
  std::vector<SeenRow> seen;
  for (const Row& row : rows) {
    SeenRow& out = seen.emplace_back();
    for (const AnsiCell& cell : row) {
      const bool blank = ShowsBlank(cell);
      out.push_back({Cp437ToUnicode(cell.code), blank ? -1 : cell.foreground, cell.background});
    }
    while (!out.empty() && out.back().foreground < 0) out.pop_back();
  }
  return seen;
}

// The text of a row of cells as code page 437 bytes, and the foreground of each as a hex digit.
inline std::string TextOf(const Row& row) {
  std::string text;
  for (const AnsiCell& cell : row) text += static_cast<char>(cell.code);
  return text;
}
inline std::string ColoursOf(const Row& row) {
  std::string colours;
  for (const AnsiCell& cell : row) colours += "0123456789ABCDEF"[cell.foreground & 15];
  return colours;
}

}  // namespace dyelist::testing
