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

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "colouriser/line_pieces.hh"
#include "console/control_bytes.hh"
#include "console/palette.hh"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

  // Takes `line` and the CR LF after it without the cells, where the terminal shows them as
  // rows of glyphs in the colours that their sequences set: the cursor is at the start of an
  // empty row, and the line holds glyphs from 32 up, colour sequences (ESC [ digits and
  // semicolons m), tabs and bells. Each row is given as its stretches of cells, in order,
  // `on_run(codes, count, colours)` for each (a tab's spaces are one; `codes` has
  // AnsiRow::kReadableAfter bytes after it that may be read), and then `on_row_end()`, instead
  // of the row going to the sink. kTookLine: the terminal is as the line and its line end leave
  // it. Otherwise, at the first byte it does not take so, or when `on_row_end` returns false
  // (the sink takes no more rows so), it stops at the start of the row it is on: it returns how
  // many bytes of the line the rows given took, and is as they leave it; the caller drops what
  // the stretches given since made, and feeds the rest of the line and its line end. `line` has
  // AnsiRow::kReadableAfter bytes after it that may be read.
  static constexpr std::size_t kTookLine = static_cast<std::size_t>(-1);

  // The spaces a tab writes from `column` (0-79): up to the next multiple of eight. The three
  // readers of the bytes (Feed, TakeLine, TakePieces) must agree on it.
  static constexpr std::size_t TabSpaces(std::size_t column) { return 8 - column % 8; }
  template <typename OnRun, typename OnRowEnd>
  std::size_t TakeLine(std::string_view line, OnRun&& on_run, OnRowEnd&& on_row_end);

  // What `text` does to the colours when it is made only of colour sequences (ESC [ digits and
  // semicolons m), as LinePiece::after for TakePieces; kNotColours for any other text. An empty
  // text changes nothing.
  static constexpr std::uint32_t kNotColours = 0xFFFFFFFF;
  static std::uint32_t ColourChangeOf(std::string_view text);

  // TakeLine for a line given as its pieces, each followed by the colour sequences that
  // ColourChangeOf read: the cursor is at the start of an empty row, and the pieces hold glyphs
  // from 32 up, tabs and bells. Each piece is offered whole first: `on_piece(piece, column,
  // colours)` may write the cells its bytes make from `column` (0-80) in `colours`, ending each
  // full row itself as `on_row_end` would, move `column` on past them and return true; or return
  // false, having written nothing and left `column` as it was. A piece not taken is given as its
  // stretches, as TakeLine gives them, with `on_row_end()` before each row after the first. True:
  // the terminal is as the line and its line end leave it. False, at the first byte or text it does
  // not take so, or when `on_row_end` returns false: the terminal is as it was, and the caller
  // drops what the pieces and stretches given made and writes the line as its bytes.
  template <typename OnPiece, typename OnRun, typename OnRowEnd>
  bool TakePieces(std::span<const LinePiece> pieces, OnPiece&& on_piece, OnRun&& on_run,
                  OnRowEnd&& on_row_end);
  // As `on_run` for TakePieces: no piece goes as its stretches, and a piece that its offer does
  // not take makes TakePieces return false.
  struct NoStretches {};

 private:
  enum class State { kText, kEscape, kSequence };
  static constexpr int kMostParameters = 16;
  // No parameter of a sequence the terminal acts on needs more digits than this.
  static constexpr int kLargestParameter = 9999;
  // The spaces of a tab, and bytes after them that may be read.
  static constexpr std::array<std::uint8_t, 8 + AnsiRow::kReadableAfter> kTabSpaces = {
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

  // What a colour sequence does to the colours a glyph is written in (as PackedColours, bold
  // as 8 in the foreground): the bits it keeps, and the bits it sets.
  struct ColourChange {
    std::uint16_t keep = 0x070F;
    std::uint16_t set = 0;
  };
  // The change of the sequence with `parameters` (as many as are kept).
  static constexpr ColourChange ChangeOf(const int* parameters, int count) {
    ColourChange change;
    for (int i = 0; i < count; ++i) {
      const int p = parameters[i];
      if (p == 0) {
        change = {0, PackedColours(7, 0)};
      } else if (p == 1) {
        change.keep &= ~0x0008;
        change.set |= 0x0008;
      } else if (p >= 30 && p <= 37) {
        change.keep &= ~0x0007;  // the PC's order of colours is its own inverse
        change.set = static_cast<std::uint16_t>((change.set & ~0x0007) |
                                                kAnsiOfPcColour[static_cast<std::size_t>(p - 30)]);
      } else if (p >= 40 && p <= 47) {
        change.keep &= ~0x0700;
        change.set = static_cast<std::uint16_t>(
            (change.set & ~0x0700) | kAnsiOfPcColour[static_cast<std::size_t>(p - 40)] << 8);
      }
    }
    return change;
  }
  static constexpr std::uint16_t Changed(std::uint16_t colours, ColourChange change) {
    return static_cast<std::uint16_t>((colours & change.keep) | change.set);
  }
  // A change packed into a LinePiece's `after`, and back.
  static constexpr std::uint32_t Packed(ColourChange change) {
    return change.keep | static_cast<std::uint32_t>(change.set) << 16;
  }
  static constexpr ColourChange Unpacked(std::uint32_t packed) {
    return {static_cast<std::uint16_t>(packed), static_cast<std::uint16_t>(packed >> 16)};
  }
  // Reads the colour sequence (ESC [ digits and semicolons m) at `p`, before `end`, as the fast
  // readers act on one: its change goes to `change`, and the byte after it is returned; nullptr
  // when the bytes are no such sequence (or one with more parameters than are kept).
  static const std::uint8_t* ReadColourSequence(const std::uint8_t* p, const std::uint8_t* end,
                                                ColourChange& change) {
    if (end - p < 3 || p[0] != chr::kEsc || p[1] != '[') return nullptr;
    std::array<int, kMostParameters> parameters{};
    int count = 1;
    for (p += 2;; ++p) {
      if (p == end) return nullptr;
      const std::uint8_t code = *p;
      if (code >= '0' && code <= '9') {
        int& parameter = parameters[static_cast<std::size_t>(count - 1)];
        parameter = std::min(parameter * 10 + (code - '0'), kLargestParameter);
      } else if (code == ';') {
        if (count == kMostParameters) return nullptr;
        ++count;
      } else if (code == 'm') {
        change = ChangeOf(parameters.data(), count);
        return p + 1;
      } else {
        return nullptr;
      }
    }
  }
  // The glyphs from `p` on: the first byte below 32 at or after `p`, or `end`. Reads up to 15
  // bytes past `end`.
  static const std::uint8_t* GlyphsEnd(const std::uint8_t* p, const std::uint8_t* end) {
#if defined(__SSE2__)
    for (;; p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const auto controls = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(' ')), v)) ^ 0xFFFF);
      if (controls != 0) return std::min(p + std::countr_zero(controls), end);
      if (p + 16 >= end) return end;
    }
#else
    while (p != end && *p >= ' ') ++p;
    return p;
#endif
  }
  // TakeLine's and TakePieces' shared way of writing cells (Feed has its own, cell by cell).
  // The glyphs from `p` to `stop` (all from 32 up), in `colours`, as the stretches of the rows
  // they fill from `column`, after `new_row(at)` when a row is full (it sets `column` to 0):
  // false when that returns false, with `p` at the first glyph not given.
  template <typename OnRun, typename NewRow>
  static bool PutGlyphRuns(const std::uint8_t*& p, const std::uint8_t* stop, std::size_t& column,
                           std::uint16_t colours, OnRun& on_run, NewRow& new_row) {
    constexpr auto kWidth = static_cast<std::size_t>(kColumns);
    while (p != stop) {
      if (column == kWidth && !new_row(p)) return false;
      const auto n = std::min(static_cast<std::size_t>(stop - p), kWidth - column);
      on_run(p, n, colours);
      column += n;
      p += n;
    }
    return true;
  }
  // The tab at `at` as one stretch of spaces, on a new row when this one is full; false as
  // PutGlyphRuns.
  template <typename OnRun, typename NewRow>
  static bool PutTabRun(const std::uint8_t* at, std::size_t& column, std::uint16_t colours,
                        OnRun& on_run, NewRow& new_row) {
    if (column == static_cast<std::size_t>(kColumns) && !new_row(at)) return false;
    const std::size_t spaces = TabSpaces(column);
    on_run(kTabSpaces.data(), spaces, colours);
    column += spaces;
    return true;
  }
  // TakePieces' way with a piece that its offer did not take: the stretches of its glyphs and
  // tabs from `column`, which it moves on, with `on_row_end()` before each new row; false at a
  // byte it does not take so, or when that returns false.
  template <typename OnRun, typename OnRowEnd>
  __attribute__((always_inline)) static bool PutPieceRuns(const LinePiece& piece,
                                                          std::size_t& column,
                                                          std::uint16_t colours, OnRun& on_run,
                                                          OnRowEnd& on_row_end) {
    const auto new_row = [&](const std::uint8_t*) {
      column = 0;
      return on_row_end();
    };
    const auto* p = reinterpret_cast<const std::uint8_t*>(piece.bytes);
    const auto* const end = p + piece.size;
    while (p != end) {
      if (!PutGlyphRuns(p, GlyphsEnd(p, end), column, colours, on_run, new_row)) return false;
      if (p == end) break;
      if (*p == chr::kTab) {
        if (!PutTabRun(p, column, colours, on_run, new_row)) return false;
      } else if (*p != chr::kBell) {
        return false;
      }
      ++p;
    }
    return true;
  }
  void SetColours(std::uint16_t colours) {
    pen_ = colours;
  }
  // A colour sequence of up to eight bytes (ESC to m) seen before, as the word of its bytes,
  // and its change: most colour files have a few sequences, each many times.
  struct KnownSequence {
    std::uint64_t bytes = 0;  // none: no sequence starts with a NUL
    ColourChange change;
  };
  static constexpr std::size_t kKnownSequences = 16;
  static std::size_t KnownSlot(std::uint64_t bytes) {
    return static_cast<std::size_t>((bytes * 0x9E3779B97F4A7C15ULL) >> 60);
  }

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
  int length_ = 0;                           // cells of the row written or passed over
  int column_ = 0;                           // 0-79; 80 after a glyph in the last column
  std::uint16_t pen_ = PackedColours(7, 0);  // the colours a glyph is written in, bold applied
  State state_ = State::kText;
  std::array<int, kMostParameters> parameters_{};
  int parameter_count_ = 0;
  std::array<KnownSequence, kKnownSequences> known_{};
};

template <typename OnRun, typename OnRowEnd>
std::size_t AnsiTerminal::TakeLine(std::string_view line, OnRun&& on_run, OnRowEnd&& on_row_end) {
  if (state_ != State::kText || column_ != 0 || length_ != 0) return 0;
  static_assert(kKnownSequences == 16 && AnsiRow::kReadableAfter >= 8);
  const auto* const begin = reinterpret_cast<const std::uint8_t*>(line.data());
  const auto* const end = begin + line.size();
  const std::uint8_t* p = begin;
  std::uint16_t colours = pen_;
  const std::uint8_t* row_start = begin;  // where the row being made starts, and its colours
  std::uint16_t row_colours = colours;
  std::size_t column = 0;
  // Ends the full row before the cell from `at`; false when the sink takes no more.
  const auto new_row = [&](const std::uint8_t* at) {
    const bool more = on_row_end(true);
    row_start = at;
    row_colours = colours;
    column = 0;
    return more;
  };
  const auto stop_at_row_start = [&] {
    SetColours(row_colours);
    return static_cast<std::size_t>(row_start - begin);
  };
  for (;;) {
    // The glyphs up to the next control byte.
    const std::uint8_t* const stop = GlyphsEnd(p, end);
    if (!PutGlyphRuns(p, stop, column, colours, on_run, new_row)) return stop_at_row_start();
    if (stop == end) break;
    if (*stop == chr::kEsc) {
      // A sequence seen before: its bytes up to the first m, as one word.
      std::uint64_t word;
      std::memcpy(&word, stop, sizeof word);
      const std::uint64_t not_m = word ^ 0x6D6D6D6D6D6D6D6DULL;
      const std::uint64_t m_bytes =
          (not_m - 0x0101010101010101ULL) & ~not_m & 0x8080808080808080ULL;
      const auto size = static_cast<std::size_t>(std::countr_zero(m_bytes) / 8 + 1);
      if (m_bytes != 0 && size <= static_cast<std::size_t>(end - stop)) {
        const std::uint64_t bytes = size == 8 ? word : word & ((std::uint64_t{1} << 8 * size) - 1);
        const KnownSequence& known = known_[KnownSlot(bytes)];
        if (known.bytes == bytes) {
          colours = Changed(colours, known.change);
          p = stop + size;
          continue;
        }
      }
    }
    ++p;
    if (*stop == chr::kTab) {
      if (!PutTabRun(stop, column, colours, on_run, new_row)) return stop_at_row_start();
      continue;
    }
    if (*stop == chr::kBell) continue;
    // A colour sequence, read as SequenceBytes reads it.
    ColourChange change;
    p = ReadColourSequence(stop, end, change);
    if (p == nullptr) return stop_at_row_start();
    colours = Changed(colours, change);
    if (const auto size = static_cast<std::size_t>(p - stop); size <= 8) {
      std::uint64_t bytes = 0;
      std::memcpy(&bytes, stop, size);
      known_[KnownSlot(bytes)] = {bytes, change};
    }
  }
  // The line end: the row goes, and the cursor is at the start of the next.
  on_row_end(false);
  SetColours(colours);
  return kTookLine;
}

template <typename OnPiece, typename OnRun, typename OnRowEnd>
bool AnsiTerminal::TakePieces(std::span<const LinePiece> pieces, OnPiece&& on_piece, OnRun&& on_run,
                              OnRowEnd&& on_row_end) {
  if (state_ != State::kText || column_ != 0 || length_ != 0) return false;
  std::uint16_t colours = pen_;
  std::size_t column = 0;
  for (const LinePiece& piece : pieces) {
    if (piece.after == kNotColours) return false;
    if (!on_piece(piece, column, colours)) [[unlikely]] {
      if constexpr (std::is_same_v<std::remove_cvref_t<OnRun>, NoStretches>) {
        return false;
      } else if (!PutPieceRuns(piece, column, colours, on_run, on_row_end)) {
        return false;
      }
    }
    colours = Changed(colours, Unpacked(piece.after));
  }
  SetColours(colours);
  return true;
}

}  // namespace dyelist
