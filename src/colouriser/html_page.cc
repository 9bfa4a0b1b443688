#include "colouriser/html_page.hh"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "colouriser/directory_transform.hh"
#include "console/control_bytes.hh"
#include "console/cp437.hh"
#include "console/glyphs.hh"
#include "console/output_file.hh"
#include "console/palette.hh"
#include "console/utf8.hh"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dyelist {
namespace {

// The title line comes right after the header line; past the first screen there is none.
constexpr std::size_t kRowsSearchedForTitle = 25;

// What each code page 437 byte is in the page: its glyph as UTF-8, the three characters that
// mean something to HTML escaped, and whether it shows nothing on black. Eight bytes, moved
// whole: the glyph's bytes and whatever follows them, which the next text overwrites.
struct GlyphHtml {
  std::array<char, 6> bytes;
  std::uint8_t size;
  bool blank;
};
static_assert(sizeof(GlyphHtml) == 8);

constexpr bool IsBlank(std::uint8_t code) {
  return Cp437ToUnicode(code) == U' ' || code == glyph::kBlank;
}

// The glyph's text in the page: UTF-8, with the three characters that mean something to HTML
// escaped.
constexpr GlyphHtml GlyphHtmlOf(std::uint8_t code) {
  GlyphHtml entry{{}, 0, IsBlank(code)};
  const auto put = [&entry](std::string_view text) {
    for (const char c : text) entry.bytes[entry.size++] = c;
  };
  const char32_t glyph = Cp437ToUnicode(code);
  if (glyph == U'&') {
    put("&amp;");
  } else if (glyph == U'<') {
    put("&lt;");
  } else if (glyph == U'>') {
    put("&gt;");
  } else {
    put(EncodeUtf8(glyph).View());
  }
  return entry;
}

// Made when the program is built.
constexpr std::array<GlyphHtml, 256> kGlyphHtml = [] {
  std::array<GlyphHtml, 256> table{};
  for (std::size_t code = 0; code < table.size(); ++code) {
    table[code] = GlyphHtmlOf(static_cast<std::uint8_t>(code));
  }
  return table;
}();

// Whether `code` is a glyph that shows on black (one from 32 up that is not blank): every glyph
// from 33 up but one, tested with one compare.
constexpr bool ShowsOnBlackAlone(std::uint8_t code) {
  return static_cast<std::uint8_t>(code - '!') < glyph::kBlank - '!';
}
static_assert([] {
  for (unsigned code = ' '; code < 256; ++code) {
    if (ShowsOnBlackAlone(static_cast<std::uint8_t>(code)) == kGlyphHtml[code].blank) {
      return false;
    }
  }
  return true;
}());

constexpr std::string_view kRunEnd = "</span>";

// The markup that starts a run, moved whole like a glyph: the end of the open run, if any, and
// the run's start tag.
struct RunTag {
  std::array<char, 31> bytes;
  std::uint8_t size;
};
static_assert(sizeof(RunTag) == 32);

// The markup that starts a run in each foreground 0-15 on each background 0-7, by foreground +
// 16 * background, after no open run and then after one (from kAfterOpenRun on), made when the
// program is built.
constexpr unsigned kAfterOpenRun = 128;
using RunTags = std::array<RunTag, 2 * kAfterOpenRun>;
constexpr RunTags kRunStartTags = [] {
  RunTags tags{};
  for (std::size_t i = 0; i < tags.size(); ++i) {
    RunTag& tag = tags[i];
    const auto put = [&tag](std::string_view text) {
      for (const char c : text) tag.bytes[tag.size++] = c;
    };
    const auto put_number = [&tag](std::size_t n) {
      if (n >= 10) tag.bytes[tag.size++] = static_cast<char>('0' + n / 10);
      tag.bytes[tag.size++] = static_cast<char>('0' + n % 10);
    };
    if (i >= kAfterOpenRun) put(kRunEnd);
    put("<span class=\"c");
    put_number(i % 16);
    if (i / 16 % 8 != 0) {
      put(" b");
      put_number(i / 16 % 8);
    }
    put("\">");
  }
  return tags;
}();

// The colours of a run, foreground + 256 * background: from here on, it has a background.
constexpr int kOnBlack = 256;
// What a cell can add to a row at most: the end of the open run, the start of its own, its glyph.
constexpr std::size_t kMostPerCell = kRunEnd.size() + sizeof("<span class=\"c15 b7\">") - 1 + 5;
// How far past the end of its text a row may be written by the whole moves.
constexpr std::size_t kMoveSlack = std::max<std::size_t>(sizeof(RunTag), 16);
// The room a row's markup takes at most: its cells, the line end, the slack.
constexpr std::size_t MostForRow(std::size_t cells) {
  return cells * kMostPerCell + 1 + kMoveSlack;
}
// The page's rows are built straight into the output file's block, the longest too.
static_assert(MostForRow(AnsiTerminal::kColumns) + 2 <= OutputFile::kLineRoom + 1);

// The row's text, escaped for the page, when the row is the title line.
std::optional<std::string> TitleOf(const AnsiRow& row) {
  const std::string_view codes(reinterpret_cast<const char*>(row.codes), row.size);
  if (!HoldsTitleKey(codes)) return std::nullopt;
  std::size_t first = 0;
  std::size_t end = row.size;
  while (IsBlank(row.codes[first])) ++first;  // the key stops it
  while (IsBlank(row.codes[end - 1])) --end;
  std::string title;
  for (std::size_t i = first; i < end; ++i) {
    const GlyphHtml& glyph = kGlyphHtml[row.codes[i]];
    title.append(glyph.bytes.data(), glyph.size);
  }
  return title;
}

// The two tests on 16 bytes at a time that the writers make. Their constants are read where
// they are kept, kByteTests: as constants known when the program is built, the compiler would
// load them into registers again for every piece.
class ByteTests {
 public:
  // Which of the 16 bytes at `codes` do not stand for themselves in the page, a bit each: all
  // but printable ASCII other than & < >.
  __attribute__((always_inline)) unsigned Looked(const std::uint8_t* codes) const {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes));
    const __m128i unprintable = _mm_cmpgt_epi8(_mm_add_epi8(v, up_), top_);
    const __m128i ampersand = _mm_cmpeq_epi8(v, ampersand_);
    const __m128i angle = _mm_cmpeq_epi8(_mm_or_si128(v, two_), angle_);
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(ampersand, angle), unprintable)));
#else
    unsigned looked = 0;
    for (unsigned k = 0; k < 16; ++k) {
      const std::uint8_t c = codes[k];
      looked |= (c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' ? 0u : 1u) << k;
    }
    return looked;
#endif
  }

  // Which of the 16 bytes at `codes` are spaces, a bit each.
  __attribute__((always_inline)) unsigned Spaces(const std::uint8_t* codes) const {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, space_)));
#else
    unsigned spaces = 0;
    for (unsigned k = 0; k < 16; ++k) spaces |= (codes[k] == ' ' ? 1u : 0u) << k;
    return spaces;
#endif
  }

 private:
#if defined(__SSE2__)
  // Moved up by 0x60, printable ASCII is the signed bytes from -128 to -34: one signed test
  // finds every other byte.
  __m128i up_ = _mm_set1_epi8(0x60);
  __m128i top_ = _mm_set1_epi8(static_cast<char>(-34));
  __m128i ampersand_ = _mm_set1_epi8('&');
  // '<' and '>' differ in one bit only: one test finds both.
  __m128i two_ = _mm_set1_epi8(2);
  __m128i angle_ = _mm_set1_epi8('>');
  __m128i space_ = _mm_set1_epi8(' ');
#endif
};

const ByteTests kByteTests;

// Writes the glyphs of `codes[0, count)` at `out`, which has room for 16 bytes more; returns the
// end. `codes` has 16 bytes after them that may be read. Bytes that stand for themselves are
// moved 16 at a time, as they are; the rest are taken from the table.
__attribute__((always_inline)) inline char* PutGlyphs(const std::uint8_t* codes, std::size_t count,
                                                      char* out,
                                                      const std::array<GlyphHtml, 256>& glyphs,
                                                      const ByteTests& tests) {
  std::size_t i = 0;
  while (i < count) {
    const std::size_t left = count - i;
    const unsigned wanted = left >= 16 ? 0xFFFFu : (1u << left) - 1;
    const unsigned looked = tests.Looked(codes + i) & wanted;
    std::memcpy(out, codes + i, 16);
    if (looked == 0) {
      const std::size_t n = left >= 16 ? 16 : left;
      out += n;
      i += n;
      continue;
    }
    // The plain bytes up to the first that is not, and that one from the table.
    const auto n = static_cast<std::size_t>(std::countr_zero(looked));
    out += n;
    i += n;
    const GlyphHtml& glyph = glyphs[codes[i++]];
    std::memcpy(out, &glyph, sizeof glyph);
    out += glyph.size;
  }
  return out;
}

// Moves `tag` to `out`, which has room for it whole; returns the end of its markup.
__attribute__((always_inline)) inline char* PutRunTag(char* out, const RunTag& tag) {
  std::memcpy(out, tag.bytes.data(), sizeof tag);
  return out + tag.size;
}

// Starts a run in `colours` (foreground + 16 * background) at `out`, which has room for the
// tag whole, after ending the open run, if any (`open` is -1 for none); returns the end.
__attribute__((always_inline)) inline char* StartRun(char* out, int open, unsigned colours,
                                                     const RunTags& tags) {
  return PutRunTag(out, tags[colours + (open >= 0 ? kAfterOpenRun : 0u)]);
}

// Puts the markup of `size` cells in `colours` with the glyphs `codes` (which have
// AnsiRow::kReadableAfter bytes after them) at `out`, after cells whose open run is `open`
// (foreground + 256 * background, -1 for none), which it updates; returns the end. A run starts
// at its first cell that shows its colour (a glyph, or any cell on a background), and a blank
// on black ends a run on one: the markup of a row is the same however it is cut into stretches.
__attribute__((always_inline)) inline char* PutStretch(const std::uint8_t* codes, std::size_t size,
                                                       std::uint16_t colours, int& open, char* out,
                                                       const std::array<GlyphHtml, 256>& glyphs,
                                                       const RunTags& tags,
                                                       const ByteTests& tests) {
  if (colours == open) return PutGlyphs(codes, size, out, glyphs, tests);
  std::size_t shows = 0;  // the first cell that shows the stretch's colour
  if (colours < kOnBlack) {
    while (shows < size && glyphs[codes[shows]].blank) ++shows;
    if (shows != 0 && open >= kOnBlack) {
      std::memcpy(out, kRunEnd.data(), kRunEnd.size());
      out += kRunEnd.size();
      open = -1;
    }
    out = PutGlyphs(codes, shows, out, glyphs, tests);
  }
  if (shows != size) {
    out = StartRun(out, open, (colours >> 8 & 7u) * 16 + (colours & 15u), tags);
    open = colours;
    out = PutGlyphs(codes + shows, size - shows, out, glyphs, tests);
  }
  return out;
}

// A tab's spaces, moved whole.
constexpr std::array<char, 8> kTabMove = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// The TakePieces offer of a piece: its cells from `column` (which it moves on) in `colours`,
// after cells whose open run is `open` (which it updates), at `out` (which it moves on), when
// their bytes are glyphs, tabs and bells. A full row is ended with `new_row(out)` (false: no
// room for another). Otherwise false, with nothing written or moved on, and the piece goes as
// its stretches. The markup is PutStretch's, made in one pass: 16 bytes at a time are moved as they
// are, up to the first among them that needs more (a tab, a bell, a glyph from the table, the
// cell where the run starts) or the piece's or the row's end, whichever comes first; that is
// done, and the pass goes on after it.
template <typename NewRow>
__attribute__((always_inline)) inline bool PutPiece(const LinePiece& piece, std::size_t& column,
                                                    std::uint16_t colours, int& open, char*& out,
                                                    NewRow& new_row,
                                                    const std::array<GlyphHtml, 256>& glyphs,
                                                    const RunTags& tags, const ByteTests& tests) {
  constexpr auto kWidth = static_cast<std::ptrdiff_t>(AnsiTerminal::kColumns);
  // An empty piece shows nothing and starts no run: a separator line is one.
  if (piece.size == 0) return true;
  // The run starts at the piece's first cell that shows it, and ends the one open. The stretches
  // do the rare change to or from a background, and a run where none is open (the page's first,
  // or one after a run on a background): -1 is 0xFFFF here.
  bool starts = colours != open;
  if (starts && (colours | (static_cast<unsigned>(open) & 0xFFFFu)) >= kOnBlack) return false;
  const int open_before = open;
  const auto not_taken = [&] {
    open = open_before;
    return false;
  };
  const auto* p = reinterpret_cast<const std::uint8_t*>(piece.bytes);
  const auto* const end = p + piece.size;
  char* o = out;
  const auto* const begin = p;
  // The byte at `begin + row_end` would be in the cell after the row's last: the byte at `q`
  // goes in cell `kWidth - (row_end - (q - begin))`. A tab's spaces after its first bring the
  // row's end nearer, a bell takes no cell, and a new row takes the end a row on.
  std::ptrdiff_t row_end = kWidth - static_cast<std::ptrdiff_t>(column);
  const auto stop_at = [&] {
    return begin + std::min(static_cast<std::ptrdiff_t>(piece.size), row_end);
  };
  const auto start_run = [&] {
    o = PutRunTag(o, tags[kAfterOpenRun + (colours & 15u)]);  // on black
    open = colours;
    starts = false;
  };
  // Most pieces show their colour from the first cell (after the row's end, when that cell
  // starts a new row).
  if (starts && ShowsOnBlackAlone(*p) && column < kWidth) start_run();
  const std::uint8_t* stop = stop_at();
  for (;;) {
    // Before the run starts, every byte but a space is looked at; then those not plain. Where
    // none comes before the stop, the bytes up to it are taken by their count alone: the
    // writer's place never waits for the test, whose outcome the processor foresees.
    const std::ptrdiff_t left = stop - p;
    const unsigned looked = starts ? tests.Spaces(p) ^ 0xFFFFu : tests.Looked(p);
    std::memcpy(o, p, 16);
    const unsigned before_stop = left < 16 ? looked & ((1u << left) - 1) : looked;
    if (before_stop == 0) {
      if (left > 16) {
        p += 16;
        o += 16;
        continue;
      }
      p = stop;
      o += left;
      if (p == end) break;
      // A bell takes no cell, and starts no row.
      if (*p != chr::kBell) {
        if (!new_row(o)) return not_taken();
        row_end += kWidth;
        stop = stop_at();
        continue;  // the byte is looked at again, as the new row's first
      }
    } else {
      const auto k = static_cast<std::size_t>(std::countr_zero(before_stop));
      p += k;
      o += k;
    }
    const std::uint8_t code = *p;
    if (code == chr::kTab) {
      // The tabs in a row of them at once, up to the row's end.
      do {
        const auto spaces = static_cast<std::ptrdiff_t>(
            AnsiTerminal::TabSpaces(static_cast<std::size_t>(kWidth - row_end + (p - begin))));
        std::memcpy(o, kTabMove.data(), kTabMove.size());
        o += spaces;
        row_end -= spaces - 1;
        ++p;
      } while (p != end && *p == chr::kTab && p - begin != row_end);
      stop = stop_at();
      continue;
    }
    if (code == chr::kBell) {
      ++row_end;
      ++p;
      stop = stop_at();
      continue;
    }
    if (code < ' ') return not_taken();
    const GlyphHtml& glyph = glyphs[code];
    if (starts && !glyph.blank) {
      start_run();
      continue;  // the byte is looked at again, as the run's first
    }
    std::memcpy(o, &glyph, sizeof glyph);
    o += glyph.size;
    ++p;
  }
  out = o;
  column = static_cast<std::size_t>(kWidth - row_end + static_cast<std::ptrdiff_t>(piece.size));
  return true;
}

std::string Hex(const Rgb& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.r, colour.g, colour.b);
  return text;
}

// The page's one style: the PC's light grey on black in a monospace font that has the
// box-drawing characters, eighty columns across a desktop, shrunk for a narrower window but never
// below a readable 12px (a phone scrolls the rows sideways instead), and the palette's classes.
std::string Style() {
  std::string style =
      "html,body{margin:0;background:#000000}\n"
      "body{padding:8px;color:" +
      Hex(kVgaPalette[7]) +
      ";-webkit-text-size-adjust:100%;text-size-adjust:100%}\n"
      "pre{margin:0;overflow-x:auto;line-height:normal;"
      "font-size:clamp(12px,calc((100vw - 16px) / 48.5),16px);"
      "font-family:\"DejaVu Sans Mono\",Menlo,Consolas,\"Cascadia Mono\",\"Noto Sans Mono\","
      "\"Liberation Mono\",\"Lucida Console\",monospace}\n";
  for (std::size_t n = 0; n < kVgaPalette.size(); ++n) {
    style += ".c" + std::to_string(n) + "{color:" + Hex(kVgaPalette[n]) + "}";
    style += n % 4 == 3 ? "\n" : "";
  }
  for (std::size_t n = 1; n < 8; ++n) {
    style += ".b" + std::to_string(n) + "{background:" + Hex(kVgaPalette[n]) + "}";
  }
  return style + "\n";
}

}  // namespace

HtmlPageChannel::HtmlPageChannel(TextChannel& page)
    : page_(page),
      html_(MostForRow(AnsiTerminal::kColumns), '\0'),
      line_(kMostLine + 2 + AnsiRow::kReadableAfter, '\0') {
  page_.DropColumn();  // the page's own column is the terminal's
}

void HtmlPageChannel::Write(std::string_view text) {
  if (!finished_) terminal_.Feed(text);
}

void HtmlPageChannel::LineEnd() {
  Write("\r\n");
}

char* HtmlPageChannel::CloseRun(char* out) {
  if (open_run_ < 0) return out;
  std::memcpy(out, kRunEnd.data(), kRunEnd.size());
  open_run_ = -1;
  return out + kRunEnd.size();
}

char* HtmlPageChannel::BuildRow(const AnsiRow& row, char* out) {
  const std::array<GlyphHtml, 256>& glyphs = kGlyphHtml;
  const RunTags& tags = kRunStartTags;
  const ByteTests& tests = kByteTests;
  int open = open_run_;
  // A stretch of cells in one colour at a time.
  for (std::size_t i = 0; i < row.size;) {
    const std::uint16_t colours = row.colours[i];
    std::size_t end = i + 1;
    // Four cells at a time while they last.
    const std::uint64_t four = colours * 0x0001000100010001ULL;
    for (std::uint64_t next; end + 4 <= row.size; end += 4) {
      std::memcpy(&next, row.colours + end, sizeof next);
      if (next != four) break;
    }
    while (end < row.size && row.colours[end] == colours) ++end;
    out = PutStretch(row.codes + i, end - i, colours, open, out, glyphs, tags, tests);
    i = end;
  }
  *out++ = '\n';
  open_run_ = open;
  return out;
}

char* HtmlPageChannel::LineRoom(std::size_t size) {
  if (size > kMostLine) return nullptr;
  return line_.data();
}

void HtmlPageChannel::PutLineInRoom(std::size_t size) {
  std::string_view line(line_.data(), size);
  if (finished_) return;
  if (started_) {
    // The rows of a line that the terminal shows as glyphs in the colours its sequences set
    // are made straight from the line's stretches, without the cells; the terminal takes the
    // rest of a line it cannot take so.
    const std::array<GlyphHtml, 256>& glyphs = kGlyphHtml;
    const RunTags& tags = kRunStartTags;
    const ByteTests& tests = kByteTests;
    constexpr std::size_t kMost = MostForRow(AnsiTerminal::kColumns);
    char* room = page_.LineRoom(kMost);
    char* out = room;
    int open = open_run_;
    const std::size_t taken =
        room == nullptr
            ? 0
            : terminal_.TakeLine(
                  line,
                  [&](const std::uint8_t* codes, std::size_t count, std::uint16_t colours) {
                    out = PutStretch(codes, count, colours, open, out, glyphs, tags, tests);
                  },
                  [&](bool another) {
                    *out++ = '\n';
                    open_run_ = open;
                    page_.PutTextInRoom(static_cast<std::size_t>(out - room));
                    if (!another) return false;
                    room = page_.LineRoom(kMost);
                    out = room;
                    return room != nullptr;
                  });
    if (taken == AnsiTerminal::kTookLine) return;
    line.remove_prefix(taken);
  }
  terminal_.Feed(line);
  LineEnd();
}

template <bool kStretches>
__attribute__((always_inline)) inline bool HtmlPageChannel::PutPiecesInRoom(
    std::span<const LinePiece> pieces, char* const room) {
  constexpr std::size_t kMost = MostForRow(AnsiTerminal::kColumns);
  const std::array<GlyphHtml, 256>& glyphs = kGlyphHtml;
  const RunTags& tags = kRunStartTags;
  char* out = room;
  int open = open_run_;
  const ByteTests& tests = kByteTests;
  // All the rows of the line are made in the room before any goes, so that the line can still
  // be given up; a row after the first needs room for the longest row after those made.
  const auto new_row = [&](char*& at) {
    *at++ = '\n';
    return pieces_file_->LineRoom(static_cast<std::size_t>(at - room) + kMost) == room;
  };
  const auto on_piece = [&](const LinePiece& piece, std::size_t& column, std::uint16_t colours)
      __attribute__((always_inline)) {
    return PutPiece(piece, column, colours, open, out, new_row, glyphs, tags, tests);
  };
  bool took = false;
  if constexpr (kStretches) {
    took = terminal_.TakePieces(
        pieces, on_piece,
        [&](const std::uint8_t* codes, std::size_t count, std::uint16_t colours) {
          out = PutStretch(codes, count, colours, open, out, glyphs, tags, tests);
        },
        [&] { return new_row(out); });
  } else {
    took =
        terminal_.TakePieces(pieces, on_piece, AnsiTerminal::NoStretches{}, [] { return false; });
  }
  if (!took) return false;
  *out++ = '\n';
  open_run_ = open;
  pieces_file_->PutTextInRoom(static_cast<std::size_t>(out - room));
  return true;
}

bool HtmlPageChannel::PutLinePieces(std::span<const LinePiece> pieces) {
  if (pieces_file_ == nullptr) return false;
  char* const room = pieces_file_->LineRoom(MostForRow(AnsiTerminal::kColumns));
  if (room == nullptr) return false;
  // Nearly every line's pieces each go in one pass. The rest, a piece with a background or a
  // control code, are made again with the stretches, out of the way of the common path.
  return PutPiecesInRoom<false>(pieces, room) || PutLinePiecesAsStretches(pieces, room);
}

__attribute__((noinline)) bool HtmlPageChannel::PutLinePiecesAsStretches(
    std::span<const LinePiece> pieces, char* room) {
  return PutPiecesInRoom<true>(pieces, room);
}

void HtmlPageChannel::Row(const AnsiRow& row) {
  const std::size_t most = MostForRow(row.size);
  if (started_) {
    if (char* const room = page_.LineRoom(most); room != nullptr) [[likely]] {
      page_.PutTextInRoom(static_cast<std::size_t>(BuildRow(row, room) - room));
      return;
    }
  }
  const std::string_view built(
      html_.data(), static_cast<std::size_t>(BuildRow(row, html_.data()) - html_.data()));
  if (started_) {
    page_.Put(built);
    return;
  }
  early_.emplace_back(built);
  if (const std::optional<std::string> title = TitleOf(row)) {
    StartPage(*title);
  } else if (early_.size() == kRowsSearchedForTitle) {
    StartPage(kFallbackTitle);
  }
}

void HtmlPageChannel::StartPage(std::string_view title) {
  started_ = true;
  pieces_file_ = dynamic_cast<OutputFile*>(&page_);
  page_.Put(
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>" +
      std::string(title) +
      "</title>\n"
      "<style>\n" +
      Style() +
      "</style>\n"
      "</head>\n"
      "<body>\n"
      // The parser drops a line end right after <pre>: this one, not the first row's.
      "<pre>\n");
  for (const std::string& row : early_) page_.Put(row);
  early_.clear();
  early_.shrink_to_fit();
}

void HtmlPageChannel::Finish() {
  if (finished_) return;
  pieces_file_ = nullptr;
  terminal_.Finish();
  if (!started_) StartPage(kFallbackTitle);
  finished_ = true;
  std::string end(html_.data(), static_cast<std::size_t>(CloseRun(html_.data()) - html_.data()));
  page_.Put(end + "</pre>\n</body>\n</html>\n");
}

}  // namespace dyelist
