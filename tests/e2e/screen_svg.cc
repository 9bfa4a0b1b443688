#include "screen_svg.hh"

#include <array>
#include <cstdio>
#include <stdexcept>

#include "console/cp437.hh"
#include "console/palette.hh"
#include "console/utf8.hh"

namespace dyelist::e2e {
namespace {

constexpr int kDefaultForeground = 7;
constexpr int kDefaultBackground = 0;
constexpr std::uint8_t kFullBlock = 219;

// The font's size makes a glyph of DejaVu Sans Mono or Menlo (0.602 em wide) exactly one cell
// wide, so that the columns hold also where a renderer ignores textLength; the baseline puts
// their box-drawing glyphs from the top of the cell to its bottom, less a fraction of a pixel.
constexpr int kBaseline = 16;
constexpr const char* kFontSize = "16.61";
constexpr const char* kFonts = "DejaVu Sans Mono,Menlo,Consolas,Liberation Mono,monospace";

// The underline cursor of the PC screen covers the bottom scan lines of its cell.
constexpr int kUnderlineHeight = 2;
constexpr int kBarWidth = 2;

// The half blocks, drawn as rectangles; the extent is in halves of a cell.
struct BlockShape {
  std::uint8_t code;
  int left, top, right, bottom;
};

constexpr std::array<BlockShape, 4> kHalfBlocks = {{
    {220, 0, 1, 2, 2},  // lower half
    {221, 0, 0, 1, 2},  // left half
    {222, 1, 0, 2, 2},  // right half
    {223, 0, 0, 2, 1},  // upper half
}};

const BlockShape* HalfBlock(std::uint8_t code) {
  for (const BlockShape& shape : kHalfBlocks) {
    if (shape.code == code) return &shape;
  }
  return nullptr;
}

// Codes that draw no glyph: blank, the blank-looking 0 and 255, and the blocks drawn as areas.
bool DrawsNoText(std::uint8_t code) {
  return code == ' ' || code == 0 || code == 255 || code == kFullBlock ||
         HalfBlock(code) != nullptr;
}

int CheckedColour(int colour) {
  if (colour < 0 || colour > 15) throw std::out_of_range("not a VGA colour");
  return colour;
}

std::string Hex(int colour) {
  const Rgb& c = kVgaPalette[static_cast<std::size_t>(CheckedColour(colour))];
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

void AppendRect(std::string& out, int x, int y, int width, int height, int colour) {
  out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" +
         Hex(colour) + "\"/>\n";
}

// The cells as drawn: a full block is its cell's background in the glyph's colour, and a block
// cursor shows its cell reversed.
ScreenPicture AsDrawn(const ScreenPicture& picture) {
  ScreenPicture drawn = picture;
  if (drawn.cursor && drawn.cursor->shape == 1) {
    PictureCell& c = drawn.At(drawn.cursor->row, drawn.cursor->column);
    std::swap(c.foreground, c.background);
  }
  for (PictureCell& c : drawn.cells) {
    if (c.code == kFullBlock) c.background = c.foreground;
  }
  return drawn;
}

// The background colour of most cells (the lowest of equals), painted first over everything.
int CommonestBackground(const ScreenPicture& p) {
  std::array<int, 16> count{};
  for (const PictureCell& c : p.cells)
    ++count[static_cast<std::size_t>(CheckedColour(c.background))];
  int best = 0;
  for (int colour = 1; colour < 16; ++colour) {
    if (count[static_cast<std::size_t>(colour)] > count[static_cast<std::size_t>(best)]) {
      best = colour;
    }
  }
  return best;
}

void AppendBackgrounds(std::string& out, const ScreenPicture& p, int base) {
  for (int row = 1; row <= p.rows; ++row) {
    for (int column = 1; column <= p.columns;) {
      const int colour = p.At(row, column).background;
      int end = column + 1;
      while (end <= p.columns && p.At(row, end).background == colour) ++end;
      if (colour != base) {
        AppendRect(out, (column - 1) * kCellWidth, (row - 1) * kCellHeight,
                   (end - column) * kCellWidth, kCellHeight, colour);
      }
      column = end;
    }
  }
}

// Half blocks; runs of one shape that spans the whole width of its cells become one rectangle.
void AppendHalfBlocks(std::string& out, const ScreenPicture& p) {
  for (int row = 1; row <= p.rows; ++row) {
    for (int column = 1; column <= p.columns;) {
      const PictureCell& c = p.At(row, column);
      const BlockShape* shape = HalfBlock(c.code);
      if (shape == nullptr) {
        ++column;
        continue;
      }
      int end = column + 1;
      if (shape->left == 0 && shape->right == 2) {
        while (end <= p.columns && p.At(row, end).code == c.code &&
               p.At(row, end).foreground == c.foreground) {
          ++end;
        }
      }
      const int x = (column - 1) * kCellWidth + shape->left * kCellWidth / 2;
      const int y = (row - 1) * kCellHeight + shape->top * kCellHeight / 2;
      const int width =
          (end - column - 1) * kCellWidth + (shape->right - shape->left) * kCellWidth / 2;
      AppendRect(out, x, y, width, (shape->bottom - shape->top) * kCellHeight / 2, c.foreground);
      column = end;
    }
  }
}

void AppendText(std::string& out, int row, int first, int last, int colour,
                const ScreenPicture& p) {
  std::string glyphs;
  for (int column = first; column <= last; ++column) {
    const std::uint8_t code = p.At(row, column).code;
    AppendUtf8(glyphs, DrawsNoText(code) ? U' ' : Cp437ToUnicode(code));
  }
  out += "<text x=\"" + std::to_string((first - 1) * kCellWidth) + "\" y=\"" +
         std::to_string((row - 1) * kCellHeight + kBaseline) + "\" fill=\"" + Hex(colour) +
         "\" textLength=\"" + std::to_string((last - first + 1) * kCellWidth) +
         "\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\">";
  AppendEscaped(out, glyphs);
  out += "</text>\n";
}

// Runs of glyphs of one colour; blank cells between them join the run, as they show no colour.
void AppendGlyphs(std::string& out, const ScreenPicture& p) {
  for (int row = 1; row <= p.rows; ++row) {
    int first = 0;  // the run's first and last glyph, 0 when there is no run
    int last = 0;
    int colour = 0;
    for (int column = 1; column <= p.columns; ++column) {
      const PictureCell& c = p.At(row, column);
      if (DrawsNoText(c.code)) continue;
      if (first != 0 && c.foreground != colour) {
        AppendText(out, row, first, last, colour, p);
        first = 0;
      }
      if (first == 0) {
        first = column;
        colour = c.foreground;
      }
      last = column;
    }
    if (first != 0) AppendText(out, row, first, last, colour, p);
  }
}

void AppendCursorLine(std::string& out, const ScreenPicture& p) {
  if (!p.cursor || p.cursor->shape == 1) return;  // a block cursor is drawn as a reversed cell
  const PictureCursor& k = *p.cursor;
  const int x = (k.column - 1) * kCellWidth;
  const int y = (k.row - 1) * kCellHeight;
  const int colour = p.At(k.row, k.column).foreground;
  if (k.shape == 3) {
    AppendRect(out, x, y, kBarWidth, kCellHeight, colour);
  } else {
    AppendRect(out, x, y + kCellHeight - kUnderlineHeight - 1, kCellWidth, kUnderlineHeight,
               colour);
  }
}

}  // namespace

ScreenPicture::ScreenPicture(int rows_in, int columns_in)
    : rows(rows_in), columns(columns_in), cells(static_cast<std::size_t>(rows_in * columns_in)) {}

PictureCell& ScreenPicture::At(int row, int column) {
  return cells.at(static_cast<std::size_t>((row - 1) * columns + column - 1));
}

const PictureCell& ScreenPicture::At(int row, int column) const {
  return cells.at(static_cast<std::size_t>((row - 1) * columns + column - 1));
}

ScreenPicture PictureOf(const VirtualTerminal& t, bool with_cursor) {
  ScreenPicture p(t.Rows(), t.Columns());
  for (int row = 1; row <= p.rows; ++row) {
    for (int column = 1; column <= p.columns; ++column) {
      const ShownCell shown = t.Cell(row, column);
      p.At(row, column) = {
          shown.code,
          shown.foreground < 0 ? kDefaultForeground : shown.foreground,
          shown.background < 0 ? kDefaultBackground : shown.background,
      };
    }
  }
  const int row = t.CursorRow();
  const int column = t.CursorColumn();
  if (with_cursor && t.CursorVisible() && row >= 1 && row <= p.rows && column >= 1 &&
      column <= p.columns) {
    p.cursor = PictureCursor{row, column, t.CursorShape()};
  }
  return p;
}

std::string Svg(const ScreenPicture& picture, std::string_view title) {
  const ScreenPicture p = AsDrawn(picture);
  const std::string width = std::to_string(p.columns * kCellWidth);
  const std::string height = std::to_string(p.rows * kCellHeight);
  const int base = CommonestBackground(p);
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" +
                    height + "\" viewBox=\"0 0 " + width + " " + height +
                    "\" role=\"img\">\n<title>";
  AppendEscaped(out, title);
  out += "</title>\n<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" + Hex(base) +
         "\"/>\n<g shape-rendering=\"crispEdges\">\n";
  AppendBackgrounds(out, p, base);
  AppendHalfBlocks(out, p);
  out += "</g>\n<g font-family=\"";
  out += kFonts;
  out += "\" font-size=\"";
  out += kFontSize;
  out += "\">\n";
  AppendGlyphs(out, p);
  out += "</g>\n";
  AppendCursorLine(out, p);
  out += "</svg>\n";
  return out;
}

}  // namespace dyelist::e2e
