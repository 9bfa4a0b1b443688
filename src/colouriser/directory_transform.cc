#include "colouriser/directory_transform.hh"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "colouriser/html_page.hh"
#include "colouriser/line_pieces.hh"
#include "console/disk_input_file.hh"
#include "console/fast_path.hh"
#include "console/glyphs.hh"
#include "console/output_file.hh"

namespace dyelist {
namespace {

// One piece of an output line: a column range of the current line, the whole line, its last
// characters, a colour code of the current set, or a fixed text.
struct Piece {
  enum class Kind { kColumns, kWhole, kLast, kCode, kText };
  Kind kind;
  int first;  // kColumns: first column; kLast: how many characters
  int last;   // kColumns: last column
  std::string ColourSet::*slot;
  std::string_view text;
};

constexpr Piece Columns(int first, int last) {
  return {Piece::Kind::kColumns, first, last, nullptr, {}};
}
constexpr Piece Last(int count) {
  return {Piece::Kind::kLast, count, 0, nullptr, {}};
}
constexpr Piece Text(std::string_view text) {
  return {Piece::Kind::kText, 0, 0, nullptr, text};
}
constexpr Piece kWhole{Piece::Kind::kWhole, 0, 0, nullptr, {}};

constexpr Piece Code(std::string ColourSet::*slot) {
  return {Piece::Kind::kCode, 0, 0, slot, {}};
}
constexpr Piece kBrightWhite = Code(&ColourSet::bright_white);
constexpr Piece kYellow = Code(&ColourSet::yellow);
constexpr Piece kMagenta = Code(&ColourSet::magenta);
constexpr Piece kCyan = Code(&ColourSet::cyan);
constexpr Piece kDarkCyan = Code(&ColourSet::dark_cyan);
constexpr Piece kRed = Code(&ColourSet::red);
constexpr Piece kBlue = Code(&ColourSet::blue);
constexpr Piece kGreen = Code(&ColourSet::green);
constexpr Piece kNormal = Code(&ColourSet::normal);

// The title line and the seven header lines after it.
constexpr Piece kTitle[] = {Columns(1, 31), kCyan,           Columns(32, 40),
                            kYellow,        Columns(41, 64), kMagenta};
constexpr Piece kH1[] = {Columns(1, 41), kBrightWhite, Columns(42, 59), kRed};
constexpr Piece kH2[] = {kWhole, kBlue};
constexpr Piece kH3[] = {kWhole, kBrightWhite};
constexpr Piece kH4[] = {Columns(1, 10), kGreen,          Columns(11, 43),
                         kMagenta,       Columns(44, 78), kYellow};
constexpr Piece kH5[] = {Columns(1, 12),  kRed,  Columns(13, 40), kCyan,
                         Columns(41, 59), kBlue, Columns(60, 78), kDarkCyan};
constexpr Piece kH6[] = {kWhole, kBlue};
constexpr Piece kH7[] = {kWhole};

// A listing record: name, telephone, location; sysop, registration, speed, disk field.
constexpr Piece kSeparator[] = {kBrightWhite};
constexpr Piece kRecordLine1[] = {Columns(1, 33), kGreen,          Columns(34, 50),
                                  kMagenta,       Columns(51, 78), kYellow};
constexpr Piece kRecordLine2[] = {Columns(1, 33),  kRed,  Columns(34, 50), kCyan,
                                  Columns(51, 56), kBlue, Last(21),        kDarkCyan};
constexpr Piece kComment[] = {kWhole};

// The trailer lines, the marker first, and the credit line after them.
constexpr Piece kMarker[] = {kBlue, kWhole, kCyan};
constexpr Piece kT8[] = {kMagenta};
constexpr Piece kT10[] = {kBrightWhite};
constexpr Piece kT11[] = {Columns(1, 23),  kRed, Columns(24, 26), kBrightWhite,
                          Columns(27, 41), kRed, Columns(42, 44), kBrightWhite,
                          Columns(45, 65)};
constexpr Piece kT12[] = {kGreen};
constexpr Piece kT14[] = {Columns(1, 38), kYellow, Columns(39, 52), kGreen, Text("."), kBlue};
constexpr Piece kT15[] = {kWhole, kCyan};
constexpr Piece kCredit[] = {Text("C"),
                             kGreen,
                             Text("O"),
                             kMagenta,
                             Text("L"),
                             kBlue,
                             Text("O"),
                             kRed,
                             Text("R"),
                             kYellow,
                             Text(" by:"),
                             kBrightWhite,
                             Text(" ZEPHRA Enterprises."),
                             kNormal};

constexpr std::string_view kFiveHorizontalLines = "─────"_cp437.view();
constexpr std::string_view kTenFillers =
    "\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0"_cp437.view();

// Columns 5-9 are five horizontal lines.
__attribute__((always_inline)) inline bool IsTrailerMarker(std::string_view line) {
  return line.size() >= 9 && line.substr(4, 5) == kFiveHorizontalLines;
}

// Columns 10-19 are empty, or are ten filler characters.
__attribute__((always_inline)) inline bool IsSeparator(std::string_view line) {
  return line.size() <= 9 || (line.size() >= 19 && line.substr(9, 10) == kTenFillers);
}

// Pieces are copied in fixed-size moves, the last running past the piece's end: every place a
// piece comes from (the source's block, the spare line, a rule's fixed texts) has kSlack bytes
// after it that may be read, and every place a line is built has that much room after the line.
// A few such moves beat the library's copy of a short, varying length. Pieces of the line move
// kLineStep (48) bytes at a time, most of them in one go; colour codes and fixed texts, kFixedStep
// (16) at a time. The sizes and their checks are in console/fast_path.hh.
using fast_path::kFixedStep;
using fast_path::kLineStep;
constexpr std::size_t kSlack = fast_path::kCopySlack;

// Copies the `n` bytes at `from` to `to`, `kStep` bytes at a time; returns the end of the copy.
template <std::size_t kStep>
__attribute__((always_inline)) inline char* CopyInSteps(char* to, const char* from, std::size_t n) {
  std::memcpy(to, from, kStep);
  if (n > kStep) [[unlikely]] {
    for (std::size_t done = kStep; done < n; done += kStep) {
      std::memcpy(to + done, from + done, kStep);
    }
  }
  return to + n;
}

// What one piece of the line in a rule takes: at most `most` bytes from byte `from`, or from
// `from` bytes before the end. Known when the program is built, so that cutting a line is a few
// instructions with no branch.
struct Cut {
  std::size_t from;
  std::size_t most;
  bool from_end;
};

constexpr bool IsLinePiece(const Piece& piece) {
  return piece.kind == Piece::Kind::kColumns || piece.kind == Piece::Kind::kWhole ||
         piece.kind == Piece::Kind::kLast;
}

// For each piece of `rule`, the cut it is or follows: the rule's pieces of the line are its
// cuts, and a rule that starts with a code or a text gets an empty cut in front (each cut is
// followed by the fixed text up to the next).
template <std::size_t kPieces>
constexpr std::array<std::size_t, kPieces> CutOfEachPiece(const Piece (&rule)[kPieces]) {
  std::array<std::size_t, kPieces> cut_of{};
  std::size_t cut = 0;
  bool after_cut = !IsLinePiece(rule[0]);
  for (std::size_t i = 0; i < kPieces; ++i) {
    if (IsLinePiece(rule[i])) {
      cut += after_cut;
      after_cut = true;
    }
    cut_of[i] = cut;
  }
  return cut_of;
}

constexpr Cut CutFor(const Piece& piece) {
  switch (piece.kind) {
    case Piece::Kind::kColumns:
      return {static_cast<std::size_t>(piece.first - 1),
              static_cast<std::size_t>(piece.last - piece.first + 1), false};
    case Piece::Kind::kWhole:
      return {0, std::string_view::npos, false};
    case Piece::Kind::kLast:
      return {static_cast<std::size_t>(piece.first), std::string_view::npos, true};
    default:
      return {0, 0, false};  // takes nothing: not a piece of the line
  }
}

// What a channel that takes lines as their pieces makes of each fixed text.
using FixedTextMeaning = std::function<std::uint32_t(std::string_view)>;

// A rule made ready for the colour set in use: its cuts, compiled in, each with the fixed text
// after it (the colour codes and texts up to the next piece of the line, joined). A line is then
// built in one pass, in room sized by the colour set's own codes, however long they are, or cut
// into its pieces for a channel that takes them.
template <const auto& kRule>
class CompiledRule {
  static constexpr auto kCutOf = CutOfEachPiece(kRule);
  static constexpr std::size_t kCutCount = kCutOf.back() + 1;
  static constexpr std::array<Cut, kCutCount> kCuts = [] {
    std::array<Cut, kCutCount> cuts{};  // an empty cut in front stays one that takes nothing
    for (std::size_t i = 0; i < kCutOf.size(); ++i) {
      if (IsLinePiece(kRule[i])) cuts[kCutOf[i]] = CutFor(kRule[i]);
    }
    return cuts;
  }();

 public:
  // `meaning`, when given, is asked what each cut's fixed text means to the channel.
  CompiledRule(const ColourSet& colours, const FixedTextMeaning& meaning) {
    for (std::size_t i = 0; i < kCutOf.size(); ++i) {
      const Piece& piece = kRule[i];
      if (IsLinePiece(piece)) continue;
      const std::string_view text =
          piece.kind == Piece::Kind::kCode ? std::string_view(colours.*piece.slot) : piece.text;
      fixed_.append(text);
      fixed_sizes_[kCutOf[i]] += text.size();
    }
    if (meaning) {
      std::size_t at = 0;
      for (std::size_t cut = 0; cut < kCutCount; ++cut) {
        after_[cut] = meaning(std::string_view(fixed_).substr(at, fixed_sizes_[cut]));
        at += fixed_sizes_[cut];
      }
    }
    fixed_.append(kSlack, '\0');  // read, never written, by the last move of a copy
  }

  // The most bytes the output line made of a line of `line_size` bytes can have: each piece the
  // whole line, and every fixed text.
  std::size_t MostFor(std::size_t line_size) const {
    return kCutCount * line_size + fixed_.size() - kSlack;
  }

  // Builds the output line made of `line` at `out`, which has room for MostFor(line.size()) +
  // kSlack bytes; returns its end. `line` has kSlack readable bytes after it.
  __attribute__((always_inline)) char* Build(std::string_view line, char* out) const {
    return BuildCuts(line, out, std::make_index_sequence<kCutCount>{});
  }

  // The pieces `line` is cut into, each with the meaning of the fixed text after it.
  __attribute__((always_inline)) std::array<LinePiece, kCutCount> Pieces(
      std::string_view line) const {
    return [&]<std::size_t... kIndex>(std::index_sequence<kIndex...>) {
      return std::array<LinePiece, kCutCount>{PieceOf<kCuts[kIndex]>(line, after_[kIndex])...};
    }
    (std::make_index_sequence<kCutCount>{});
  }

 private:
  template <std::size_t... kIndex>
  __attribute__((always_inline)) char* BuildCuts(std::string_view line, char* out,
                                                 std::index_sequence<kIndex...>) const {
    const char* fixed = fixed_.data();
    ((out = CopyCut<kCuts[kIndex]>(line, out),
      out = CopyInSteps<kFixedStep>(out, fixed, fixed_sizes_[kIndex]),
      fixed += fixed_sizes_[kIndex]),
     ...);
    return out;
  }

  // Where the piece of `line` that `kCut` takes starts, and its size: nothing of a line that
  // ends before the cut's first column.
  template <Cut kCut>
  __attribute__((always_inline)) static std::pair<std::size_t, std::size_t> CutOf(
      std::string_view line) {
    const std::size_t size = line.size();
    if constexpr (kCut.most == 0) {
      return {0, 0};
    } else if constexpr (kCut.from_end) {
      const std::size_t begin = size - std::min(kCut.from, size);
      return {begin, size - begin};
    } else if constexpr (kCut.from == 0 && kCut.most == std::string_view::npos) {
      return {0, size};
    } else {
      const std::size_t begin = std::min(kCut.from, size);
      return {begin, std::min(kCut.most, size - begin)};
    }
  }

  // Copies the piece of `line` that `kCut` takes to `out`; returns the end of the copy.
  template <Cut kCut>
  __attribute__((always_inline)) static char* CopyCut(std::string_view line, char* out) {
    if constexpr (kCut.most == 0) {
      return out;
    } else {
      const auto [begin, size] = CutOf<kCut>(line);
      return CopyInSteps<StepFor(kCut)>(out, line.data() + begin, size);
    }
  }

  template <Cut kCut>
  __attribute__((always_inline)) static LinePiece PieceOf(std::string_view line,
                                                          std::uint32_t after) {
    const auto [begin, size] = CutOf<kCut>(line);
    return {line.data() + begin, size, after};
  }

  // The step that copies the piece a cut takes in one move, where one will do.
  static constexpr std::size_t StepFor(Cut cut) {
    const std::size_t most = cut.from_end ? cut.from : cut.most;
    return most <= kFixedStep ? kFixedStep : most <= 32 ? 32 : kLineStep;
  }

  std::array<std::size_t, kCutCount> fixed_sizes_{};  // the fixed text after each cut
  std::array<std::uint32_t, kCutCount> after_{};      // what it means to the channel, if asked
  std::string fixed_;  // the fixed texts of the cuts, in order, and kSlack bytes after them
};

// Rules applied one after the other, each to its own line.
template <const auto&... kRules>
struct Rules {
  Rules(const ColourSet& colours, const FixedTextMeaning& meaning)
      : each(CompiledRule<kRules>(colours, meaning)...) {}
  std::tuple<CompiledRule<kRules>...> each;
};

// The seven header lines after the title line.
using HeaderLines = Rules<kH1, kH2, kH3, kH4, kH5, kH6, kH7>;
// The fifteen trailer lines, the marker first.
using TrailerLines = Rules<kMarker, kComment, kComment, kComment, kComment, kComment, kComment, kT8,
                           kComment, kT10, kT11, kT12, kComment, kT14, kT15>;

// The conversion from the source to the colour file. `Source` and `Channel` name what they are
// when that is known, so that reading a line and writing one cost no call through the interface.
template <typename Source, typename Channel>
class Transform {
 public:
  Transform(Source& source, Channel& colour_file, const ColourCodes& codes,
            const std::function<void()>& progress_step)
      : source_(source),
        colour_file_(colour_file),
        codes_(codes),
        progress_step_(progress_step),
        title_(codes.colour_set, MeaningFor(colour_file)),
        header_lines_(codes.colour_set, MeaningFor(colour_file)),
        separator_(codes.colour_set, MeaningFor(colour_file)),
        record_line1_(codes.colour_set, MeaningFor(colour_file)),
        record_line2_(codes.colour_set, MeaningFor(colour_file)),
        comment_(codes.colour_set, MeaningFor(colour_file)),
        trailer_lines_(codes.colour_set, MeaningFor(colour_file)),
        credit_(codes.colour_set, MeaningFor(colour_file)) {}

  TransformResult Run(std::int64_t& listing_count) {
    // Key search: line 1 is never examined, and a line after which the source ends is no title.
    colour_file_.PutLine(HeaderLine(codes_));
    Read();
    do {
      Read();
      if (source_.AtEndOfFile()) return TransformResult::kNoTitleLine;
    } while (!HoldsTitleKey(line_));

    Write(title_);
    std::apply([&](const auto&... rule) { ((Read(), Write(rule)), ...); }, header_lines_.each);
    Read();  // the opening separator, replaced like every separator

    for (;;) {
      Write(separator_);
      Read();
      if (IsTrailerMarker(line_)) break;
      ++listing_count;
      Write(record_line1_);
      Read();
      Write(record_line2_);
      Read();
      if (IsSeparator(line_)) continue;
      Write(comment_);
      Read();
      if (IsSeparator(line_)) continue;
      Write(comment_);
      Read();  // ends the record whatever it holds
    }

    std::apply(
        [&](const auto& marker, const auto&... rest) {
          Write(marker);
          ((ReadLine(), Write(rest)), ...);
        },
        trailer_lines_.each);
    Write(credit_);
    return TransformResult::kCompleted;
  }

 private:
  // Read and Write are inlined wherever they are used: a call per line would cost about as much
  // as reading or writing the line.
  __attribute__((always_inline)) void Read() {
    ReadLine();
    if (progress_step_) progress_step_();  // batch mode has none
  }

  __attribute__((always_inline)) void ReadLine() {
    line_ = source_.ReadFileLineInPlace(spare_line_);
    if (line_.data() == spare_line_.data()) [[unlikely]] {
      PadSpareLine();
    }
  }

  // A line put together in the spare buffer gets readable bytes after it, like one in the
  // source's block.
  __attribute__((noinline)) void PadSpareLine() {
    const std::size_t size = line_.size();
    spare_line_.append(kSlack, '\0');
    line_ = std::string_view(spare_line_.data(), size);
  }

  // What the fixed texts mean to a channel that takes lines as their pieces; none for another.
  static FixedTextMeaning MeaningFor(Channel& colour_file) {
    if constexpr (TakesLinePieces<Channel>) {
      return [&colour_file](std::string_view fixed) { return colour_file.FixedTextMeaning(fixed); };
    } else {
      return {};
    }
  }

  // Writes the rule's output line: as its pieces to a channel that takes them, else built
  // straight into the colour file's buffer where it offers room, else in a buffer of its own, and
  // written as one line.
  template <typename Rule>
  __attribute__((always_inline)) void Write(const Rule& rule) {
    if constexpr (TakesLinePieces<Channel>) {
      if (colour_file_.PutLinePieces(rule.Pieces(line_))) [[likely]] {
        return;
      }
    }
    const std::size_t most = rule.MostFor(line_.size()) + kSlack;
    char* const room = colour_file_.LineRoom(most);
    if (room == nullptr) [[unlikely]] {
      WriteFromOwnBuffer(rule, most);
      return;
    }
    colour_file_.PutLineInRoom(static_cast<std::size_t>(rule.Build(line_, room) - room));
  }

  template <typename Rule>
  __attribute__((noinline)) void WriteFromOwnBuffer(const Rule& rule, std::size_t most) {
    if (output_.size() < most) output_.resize(most);
    const char* end = rule.Build(line_, output_.data());
    colour_file_.PutLine(
        std::string_view(output_.data(), static_cast<std::size_t>(end - output_.data())));
  }

  Source& source_;
  Channel& colour_file_;
  const ColourCodes& codes_;
  const std::function<void()>& progress_step_;
  const CompiledRule<kTitle> title_;
  const HeaderLines header_lines_;
  const CompiledRule<kSeparator> separator_;
  const CompiledRule<kRecordLine1> record_line1_;
  const CompiledRule<kRecordLine2> record_line2_;
  const CompiledRule<kComment> comment_;
  const TrailerLines trailer_lines_;
  const CompiledRule<kCredit> credit_;
  std::string_view line_;   // the one line held, in the source's block or in spare_line_
  std::string spare_line_;  // a line the source had to put together
  std::string output_;      // a line that has no room in the colour file's block, reused
};

}  // namespace

bool HoldsTitleKey(std::string_view line) {
  return line.size() >= kTitleKeyColumn - 1 + kTitleKey.size() &&
         line.substr(kTitleKeyColumn - 1, kTitleKey.size()) == kTitleKey;
}

TransformResult TransformDirectory(InputFile& source, TextChannel& colour_file,
                                   const ColourCodes& codes, std::int64_t& listing_count,
                                   const std::function<void()>& progress_step) {
  // A disk file to a disk file, as every conversion runs, has the direct path compiled in.
  auto* disk_source = dynamic_cast<DiskInputFile*>(&source);
  auto* output_file = dynamic_cast<OutputFile*>(&colour_file);
  if (disk_source != nullptr && output_file != nullptr) {
    return Transform(*disk_source, *output_file, codes, progress_step).Run(listing_count);
  }
  // The page takes most lines as their pieces.
  if (auto* page = dynamic_cast<HtmlPageChannel*>(&colour_file); disk_source != nullptr && page) {
    return Transform(*disk_source, *page, codes, progress_step).Run(listing_count);
  }
  // The UTF-8 colour file reads a disk file the same way.
  if (disk_source != nullptr) {
    return Transform(*disk_source, colour_file, codes, progress_step).Run(listing_count);
  }
  return Transform(source, colour_file, codes, progress_step).Run(listing_count);
}

}  // namespace dyelist
