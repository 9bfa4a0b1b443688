#pragma once
// What a PC ANSI terminal (ANSI.SYS on an 80-column colour screen) shows for a stream of code
// page 437 bytes with escape sequences: rows of cells, each a glyph in a foreground and a
// background colour. The HTML page is made from these rows, and tests read an ANSI colour file
// through them as a PC would show it.
//
// The stream is taken as a scroll: every row the cursor leaves is handed on, in order, and
// nothing handed on is taken back. What the terminal does with the bytes:
//   CR           back to column 1
//   LF           down one row, in the same column (a bare LF makes a staircase, as on a PC)
//   BS           back one column, never past column 1
//   TAB          spaces up to the next multiple of eight
//   BEL          nothing that shows
//   ESC[2J       clears the screen: the rows so far stay handed on, the cursor goes home
//   ESC[...m     colours: 0 light grey on black, 1 bold (a bright foreground), 30-37 the
//                foreground, 40-47 the background; other values are ignored
//   any other escape sequence is read and ignored; an ESC without '[' shows its glyph
//   every other byte, control codes included, shows its glyph
// A glyph written in column 80 leaves the cursor there; the next glyph starts a new row first,
// so a line of exactly 80 characters followed by CR LF takes one row, not two.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dyelist {

struct AnsiCell {
  std::uint8_t code = ' ';      // the code page 437 byte
  std::uint8_t foreground = 7;  // 0-15, bold already applied
  std::uint8_t background = 0;  // 0-7

  friend bool operator==(const AnsiCell&, const AnsiCell&) = default;
};

// A cell's colours in one number: foreground + 256 * background.
constexpr std::uint16_t PackedColours(std::uint8_t foreground, std::uint8_t background) {
  return static_cast<std::uint16_t>(foreground | background << 8);
}

// A row of cells, kept as the bytes of the row and the colours of each: the web page copies the
// bytes of a run of cells in one colour as they are, several at a time.
struct AnsiRow {
  // Bytes after the row's codes and colours that may be read (they hold anything), so that a
  // reader may take them in whole chunks.
  static constexpr std::size_t kReadableAfter = 16;

  const std::uint8_t* codes;
  const std::uint16_t* colours;  // as PackedColours
  std::size_t size;

  AnsiCell operator[](std::size_t i) const {
    return {codes[i], static_cast<std::uint8_t>(colours[i] & 0xFF),
            static_cast<std::uint8_t>(colours[i] >> 8)};
  }
  std::vector<AnsiCell> Cells() const {
    std::vector<AnsiCell> cells;
    for (std::size_t i = 0; i < size; ++i) cells.push_back((*this)[i]);
    return cells;
  }
};

class AnsiRowSink {
 public:
  virtual ~AnsiRowSink() = default;
  // A row the cursor has left: its cells up to the last one written, none for a blank row.
  // Columns passed over without being written are blanks, light grey on black.
  virtual void Row(const AnsiRow& row) = 0;
};

class AnsiTerminal {
 public:
  static constexpr int kColumns = 80;

  explicit AnsiTerminal(AnsiRowSink& sink) : sink_(sink) {}

  void Feed(std::string_view bytes);

  // Hands on the row the cursor is on when anything was written to it. The terminal can go on
  // afterwards, on a new row.
  void Finish();

  // The cursor's column, 1-80; 81 after a glyph in column 80.
  int Column() const { return column_ + 1; }

 private:
  enum class State { kText, kEscape, kSequence };
  static constexpr int kMostParameters = 16;

  // Take the bytes from `p` on in the state they are for, up to one that changes the state or
  // to `end`; return where they stopped.
  const char* TextBytes(const char* p, const char* end);
  const char* SequenceBytes(const char* p, const char* end);
  void Text(std::uint8_t code);
  void Glyph(std::uint8_t code);
  // Writes the glyphs at the start of `run` (the printable ones, unless `any_code`) as far as
  // the row has room, after starting a new row when the last one is full; how many it wrote.
  std::size_t Glyphs(std::string_view run, bool any_code = false);
  void EndRow();
  void Sequence(std::uint8_t final_byte);
  void Colours();

  AnsiRowSink& sink_;
  // The row's cells: the byte of each, and its colours, with room after them for whole moves.
  std::array<std::uint8_t, kColumns + AnsiRow::kReadableAfter> codes_{};
  std::array<std::uint16_t, kColumns + AnsiRow::kReadableAfter> colours_{};
  int length_ = 0;               // cells of the row written or passed over
  int column_ = 0;               // 0-79; 80 after a glyph in the last column
  std::uint8_t foreground_ = 7;  // 0-7
  std::uint8_t background_ = 0;
  bool bold_ = false;
  // The colours a glyph is written in, bold applied, as many times as one move writes them.
  std::array<std::uint16_t, 8> pens_ = {
      PackedColours(7, 0), PackedColours(7, 0), PackedColours(7, 0), PackedColours(7, 0),
      PackedColours(7, 0), PackedColours(7, 0), PackedColours(7, 0), PackedColours(7, 0)};
  State state_ = State::kText;
  std::array<int, kMostParameters> parameters_{};
  int parameter_count_ = 0;
};

}  // namespace dyelist
