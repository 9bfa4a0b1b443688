/*
 * Turns successive screen frames into the shortest practical terminal text, appended to a string
 * that the caller sends. Render compares the new frame with the last one and writes only the cells
 * that differ, while the renderer remembers what it believes the terminal holds: colours, write
 * position, cursor visibility and shape. That belief is right only if the text arrives whole and
 * in order; after a loss or foreign output, Invalidate must run so that the next Render repaints
 * everything. The terminal profile decides how colours, glyphs and cursor shapes are spelled.
 */
#include "host/renderer.hh"

#include <algorithm>
#include <array>

#include "console/cp437.hh"
#include "console/palette.hh"
#include "console/utf8.hh"
#include "host/terminal_sequences.hh"

namespace dyelist {
namespace {

struct ShapeCodes {
  std::string_view underline;  // overwrite mode
  std::string_view insert;     // insert mode: the Linux console has the PC's half block
  std::string_view reset;      // the terminal's own default
  // Attributes, the shape reset and visibility, then below the frame: what a signal handler
  // writes to hand the terminal back.
  HandBackText emergency;
};

// Blinking shapes, as the PC cursor blinks.
constexpr ShapeCodes kDecscusr = {seq::kBlinkingUnderline, seq::kBlinkingBlock, seq::kDefaultShape,
                                  "\x1b[0m\x1b[0 q\x1b[?25h\x1b[25;1H\r\n"};
constexpr ShapeCodes kLinuxShapes = {seq::kLinuxUnderline, seq::kLinuxHalfBlock,
                                     seq::kLinuxDefaultShape,
                                     "\x1b[0m\x1b[?0c\x1b[?25h\x1b[25;1H\r\n"};
// The hand-back texts are literals for the signal handler; they are the table's sequences: the
// attributes, the shape and the cursor reset, then the cursor below the frame.
constexpr std::string_view kBelowTheFrame = "\x1b[25;1H\r\n";
static_assert(seq::IsJoined(kDecscusr.emergency.Text(), {seq::kResetAttributes, kDecscusr.reset,
                                                         seq::kShowCursor, kBelowTheFrame}));
static_assert(seq::IsJoined(kLinuxShapes.emergency.Text(),
                            {seq::kResetAttributes, kLinuxShapes.reset, seq::kShowCursor,
                             kBelowTheFrame}));

const ShapeCodes& ShapesFor(const TerminalProfile& profile) {
  return profile.cursor == CursorStyle::kLinux ? kLinuxShapes : kDecscusr;
}

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Takes 16 to 255 only; a smaller index would make a negative subscript. The cube counts in base
// 6: 196 gives i = 180, digits 5, 0, 0, hence (255, 0, 0). Greys run from 8 at 232 to 238 at 255.
constexpr Rgb Xterm256(int index) {
  if (index >= 232) {
    const auto v = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {v, v, v};
  }
  const int i = index - 16;
  return {static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i / 36)]),
          static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i / 6 % 6)]),
          static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i % 6)])};
}

// Squared distance is enough for comparing; its largest value, 3 * 255 * 255 = 195075, fits an
// int.
constexpr int Distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// Computed at compile time. The search starts at 16 because terminals let users redefine the first
// sixteen colours, and the strict comparison keeps the lowest index on a tie.
constexpr std::array<int, 16> kNearest256 = [] {
  std::array<int, 16> table{};
  for (std::size_t vga = 0; vga < 16; ++vga) {
    int best = 16;
    for (int i = 17; i < 256; ++i) {
      if (Distance(Xterm256(i), kVgaPalette[vga]) < Distance(Xterm256(best), kVgaPalette[vga])) {
        best = i;
      }
    }
    table[vga] = best;
  }
  return table;
}();

}  // namespace

int Nearest256(int vga) {
  // The mask keeps any value inside the table: 17 reads entry 1.
  return kNearest256[static_cast<std::size_t>(vga & 15)];
}

// Zero stands for an unknown position, which no real row or column equals, so the next move is
// always written. The cursor is assumed visible so that the repaint really hides it.
void Renderer::Invalidate() {
  shown_.reset();
  pen_.reset();
  row_ = column_ = 0;
  cursor_shown_ = true;
  shape_.reset();
}

void Renderer::SetView(int first_row, int rows) {
  if (first_row == first_row_ && rows == view_rows_) return;
  first_row_ = first_row;
  view_rows_ = rows;
  // A shown row now belongs to a different frame row, so the old frame is no use for comparing.
  Invalidate();
}

void Renderer::Render(const Frame& next, std::string& out) {
  const bool full = !shown_;
  if (!full && *shown_ == next) return;
  if (full) {
    // Attributes go first, since many terminals clear the screen with the current background
    // colour.
    out += seq::kResetAttributes;
    out += seq::kHome;
    out += seq::kClearScreen;
    pen_.reset();
    row_ = column_ = 1;
  }
  // Testing full first keeps an empty shown_ from being read.
  const bool cells_change = full || shown_->cells != next.cells;
  if (cells_change && cursor_shown_) {
    // Hidden while cells are painted, so that it does not flicker across the screen.
    out += seq::kHideCursor;
    cursor_shown_ = false;
  }
  if (cells_change) {
    for (int row = 1; row <= view_rows_; ++row) {
      const int frame_row = FrameRow(row);
      for (int column = 1; column <= Screen::kColumns; ++column) {
        const Cell& cell = next.At(frame_row, column);
        if (!full && shown_->At(frame_row, column) == cell) continue;
        // Costs nothing within a run: if columns 10, 11 and 13 change, only 10 and 13 need a move.
        AppendMove(row, column, out);
        AppendPen(cell, out);
        AppendGlyph(cell.code, out);
        // After column 80 terminals differ (deferred wrap, margins): move explicitly next time.
        if (++column_ > Screen::kColumns) row_ = column_ = 0;
      }
    }
  }
  if (next.cursor_visible && InView(next.cursor_row)) {
    // After Invalidate shape_ is empty and differs from every shape, so the shape is sent again.
    if (shape_ != next.shape) AppendShape(next.shape, out);
    AppendMove(next.cursor_row - first_row_ + 1, next.cursor_column, out);
    if (!cursor_shown_) out += seq::kShowCursor;
    cursor_shown_ = true;
  } else if (cursor_shown_) {
    out += seq::kHideCursor;
    cursor_shown_ = false;
  }
  shown_ = next;
}

// Changes none of the remembered state, so Invalidate must come before any later Render. With a
// view of 20 rows from row 5, a cursor on row 2 gives -2 and is clamped to 1.
void Renderer::AppendHandBack(std::string& out) const {
  out += seq::kResetAttributes;
  // The shell goes on at the console's cursor, or at the nearest row of the view.
  const int row = shown_ ? std::clamp(shown_->cursor_row - first_row_ + 1, 1, view_rows_) : 1;
  const int column = shown_ ? shown_->cursor_column : 1;
  AppendCursorMove(row, column, out);
  AppendShapeReset(out);
  out += seq::kShowCursor;
}

// Returns a constant text, so nothing has to be built while a signal is being handled.
HandBackText Renderer::EmergencyHandBack() const {
  return ShapesFor(profile_).emergency;
}

// Sends only what differs from the last pen. An unknown pen starts with 0, which clears
// everything, so blink then needs no explicit 25.
void Renderer::AppendPen(const Cell& cell, std::string& out) {
  const ShownColours shown = Shown(cell.foreground, cell.background);
  const Pen want{shown.foreground, shown.background, shown.blink};
  std::string params;
  if (!pen_) {
    params = "0;";
    AppendColour(want.foreground, false, params);
    params += ';';
    AppendColour(want.background, true, params);
    if (want.blink) params += ";5";
  } else {
    auto separate = [&params] {
      if (!params.empty()) params += ';';
    };
    if (pen_->foreground != want.foreground) AppendColour(want.foreground, false, params);
    if (pen_->background != want.background) {
      separate();
      AppendColour(want.background, true, params);
    }
    if (pen_->blink != want.blink) {
      separate();
      params += want.blink ? "5" : "25";
    }
  }
  pen_ = want;
  // Must return here: a colour sequence without parameters means a full reset to the terminal.
  if (params.empty()) return;
  out += seq::kCsi;
  out += params;
  out += 'm';
}

void Renderer::AppendColour(int index, bool background, std::string& params) const {
  switch (profile_.colours) {
    case ColourDepth::kTrueColour: {
      const Rgb& c = kVgaPalette[static_cast<std::size_t>(index)];
      params += background ? "48;2;" : "38;2;";
      AppendDecimal(c.r, params);
      params += ';';
      AppendDecimal(c.g, params);
      params += ';';
      AppendDecimal(c.b, params);
      return;
    }
    case ColourDepth::k256:
      params += background ? "48;5;" : "38;5;";
      AppendDecimal(Nearest256(index), params);
      return;
    case ColourDepth::kAnsi16: {
      // The low three bits pick the hue and 8 adds brightness. A background drops the brightness,
      // so 12 and 4 give the same code.
      const int ansi = kAnsiOfPcColour[static_cast<std::size_t>(index & 7)];
      const bool bright = index >= 8;
      if (background) {
        AppendDecimal(40 + ansi, params);
      } else if (profile_.bold_for_bright) {
        // The codes from 30 leave boldness alone, so 22 is needed to end it after a bright colour.
        params += bright ? "1;" : "22;";
        AppendDecimal(30 + ansi, params);
      } else {
        AppendDecimal((bright ? 90 : 30) + ansi, params);
      }
      return;
    }
  }
}

// Render counts one column for each cell, so a glyph must fill exactly one.
void Renderer::AppendGlyph(std::uint8_t code, std::string& out) const {
  if (profile_.utf8) {
    AppendUtf8(out, Cp437ToUnicode(code));
  } else {
    out += Cp437ToAscii(code);
  }
}

void Renderer::AppendMove(int row, int column, std::string& out) {
  if (row_ == row && column_ == column) return;
  AppendCursorMove(row, column, out);
  row_ = row;
  column_ = column;
}

void Renderer::AppendShape(CursorShape shape, std::string& out) {
  const ShapeCodes& codes = ShapesFor(profile_);
  out += shape == CursorShape::kHalfBlock ? codes.insert : codes.underline;
  shape_ = shape;
}

void Renderer::AppendShapeReset(std::string& out) const {
  out += ShapesFor(profile_).reset;
}

}  // namespace dyelist
