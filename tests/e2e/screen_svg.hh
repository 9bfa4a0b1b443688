#pragma once
// Pictures of a text screen as SVG documents, cell by cell in the exact VGA colours, for the
// README: what a terminal shows, drawn the same on every run so that a picture only changes when
// the screen does.
//
//   ScreenPicture p = PictureOf(session.screen(), /*with_cursor=*/true);
//   std::string svg = Svg(p, "The main menu");
//
// Backgrounds are rectangles (one for the commonest colour, then runs of the others row by row);
// the block elements (full, upper, lower, left and right half) are rectangles too, so that the
// picture does not depend on how a font draws them; every other glyph is text, a run of one
// colour per <text>. Blinking cells are shown steadily.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "virtual_terminal.hh"

namespace dyelist::e2e {

// One cell's size in the picture, in pixels.
inline constexpr int kCellWidth = 10;
inline constexpr int kCellHeight = 20;

struct PictureCell {
  std::uint8_t code = ' ';  // code page 437
  int foreground = 7;       // VGA colour 0-15
  int background = 0;

  friend bool operator==(const PictureCell&, const PictureCell&) = default;
};

struct PictureCursor {
  int row = 1;  // from 1
  int column = 1;
  int shape = 2;  // as VirtualTerminal::CursorShape: 1 block, 2 underline, 3 bar
};

struct ScreenPicture {
  ScreenPicture(int rows_in, int columns_in);

  // Row and column count from 1.
  PictureCell& At(int row, int column);
  const PictureCell& At(int row, int column) const;

  int rows;
  int columns;
  std::vector<PictureCell> cells;  // row by row
  std::optional<PictureCursor> cursor;
};

// What `t` shows now. The terminal's default colours are those of the PC screen, light grey on
// black. The cursor is taken when `with_cursor` is set and the terminal shows one.
ScreenPicture PictureOf(const VirtualTerminal& t, bool with_cursor);

// The SVG document of `picture`; `title` names it for screen readers.
std::string Svg(const ScreenPicture& picture, std::string_view title);

}  // namespace dyelist::e2e
