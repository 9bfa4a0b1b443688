#include "colouriser/directory_transform.hh"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/disk_input_file.hh"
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

using Rule = std::span<const Piece>;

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
constexpr std::array<Rule, 7> kHeaderLines = {kH1, kH2, kH3, kH4, kH5, kH6, kH7};

// A listing record: name, telephone, location; sysop, registration, speed, disk field.
constexpr Piece kSeparator[] = {kBrightWhite};
constexpr Piece kRecordLine1[] = {Columns(1, 33), kGreen,          Columns(34, 50),
                                  kMagenta,       Columns(51, 78), kYellow};
constexpr Piece kRecordLine2[] = {Columns(1, 33),  kRed,  Columns(34, 50), kCyan,
                                  Columns(51, 56), kBlue, Last(21),        kDarkCyan};
constexpr Piece kComment[] = {kWhole};

// The fifteen trailer lines, the marker first, and the credit line after them.
constexpr Piece kMarker[] = {kBlue, kWhole, kCyan};
constexpr Piece kT8[] = {kMagenta};
constexpr Piece kT10[] = {kBrightWhite};
constexpr Piece kT11[] = {Columns(1, 23),  kRed, Columns(24, 26), kBrightWhite,
                          Columns(27, 41), kRed, Columns(42, 44), kBrightWhite,
                          Columns(45, 65)};
constexpr Piece kT12[] = {kGreen};
constexpr Piece kT14[] = {Columns(1, 38), kYellow, Columns(39, 52), kGreen, Text("."), kBlue};
constexpr Piece kT15[] = {kWhole, kCyan};
constexpr std::array<Rule, 15> kTrailerLines = {kMarker,  kComment, kComment, kComment, kComment,
                                                kComment, kComment, kT8,      kComment, kT10,
                                                kT11,     kT12,     kComment, kT14,     kT15};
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

constexpr std::string_view kFiveHorizontalLines = "\xC4\xC4\xC4\xC4\xC4";
constexpr std::string_view kTenFillers = "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF";

// Columns 5-9 are five horizontal lines.
bool IsTrailerMarker(std::string_view line) {
  return line.size() >= 9 && line.substr(4, 5) == kFiveHorizontalLines;
}

// Columns 10-19 are empty, or are ten filler characters.
bool IsSeparator(std::string_view line) {
  return line.size() <= 9 || (line.size() >= 19 && line.substr(9, 10) == kTenFillers);
}

// Pieces are copied in fixed-size moves, the last running past the piece's end: every place a
// piece comes from (the source's block, the spare line, a rule's fixed texts) has kSlack bytes
// after it that may be read, and every place a line is built has that much room after the line.
// A few such moves beat the library's copy of a short, varying length. Pieces of the line move 48
// bytes at a time, most of them in one go; colour codes and fixed texts, 16 at a time.
constexpr std::size_t kLineStep = 48;
constexpr std::size_t kFixedStep = 16;
constexpr std::size_t kSlack = kLineStep;
static_assert(kSlack <= InputFile::kReadableAfterLine);

// Copies the `n` bytes at `from` to `to`, `kStep` bytes at a time; returns the end of the copy.
template <std::size_t kStep>
inline char* CopyInSteps(char* to, const char* from, std::size_t n) {
  std::memcpy(to, from, kStep);
  if (n > kStep) [[unlikely]] {
    for (std::size_t done = kStep; done < n; done += kStep) {
      std::memcpy(to + done, from + done, kStep);
    }
  }
  return to + n;
}

// A rule made ready for the colour set in use: its pieces of the line, each with the fixed text
// after it (the colour codes and texts up to the next piece of the line, joined). A line is then
// built in one pass, in room sized by the colour set's own codes, however long they are.
class PreparedRule {
 public:
  PreparedRule(Rule rule, const ColourSet& colours) {
    for (const Piece& piece : rule) {
      switch (piece.kind) {
        case Piece::Kind::kColumns:
          AddCut(static_cast<std::size_t>(piece.first - 1),
                 static_cast<std::size_t>(piece.last - piece.first + 1), false);
          break;
        case Piece::Kind::kWhole:
          AddCut(0, std::string_view::npos, false);
          break;
        case Piece::Kind::kLast:
          AddCut(static_cast<std::size_t>(piece.first), std::string_view::npos, true);
          break;
        case Piece::Kind::kCode:
          AddFixed(colours.*piece.slot);
          break;
        case Piece::Kind::kText:
          AddFixed(piece.text);
          break;
      }
    }
    fixed_.append(kSlack, '\0');  // read, never written, by the last move of a copy
  }

  // The most bytes the output line made of a line of `line_size` bytes can have: each piece the
  // whole line, and every fixed text.
  std::size_t MostFor(std::size_t line_size) const {
    return cuts_.size() * line_size + fixed_.size() - kSlack;
  }

  // Builds the output line made of `line` at `out`, which has room for MostFor(line.size()) +
  // kSlack bytes; returns its end. `line` has kSlack readable bytes after it.
  char* Build(std::string_view line, char* out) const {
    const char* fixed = fixed_.data();
    for (const Cut& cut : cuts_) {
      const std::string_view piece = Of(cut, line);
      out = CopyInSteps<kLineStep>(out, piece.data(), piece.size());
      out = CopyInSteps<kFixedStep>(out, fixed, cut.fixed_size);
      fixed += cut.fixed_size;
    }
    return out;
  }

 private:
  struct Cut {
    std::size_t from;        // the first byte taken; from the end: how many bytes before the end
    std::size_t most;        // at most this many bytes
    bool from_end;           // `from` counts from the end of the line
    std::size_t fixed_size;  // the fixed text after the piece, next in fixed_
  };

  // The piece of `line` a cut takes: nothing of a line that ends before the cut's first column.
  static std::string_view Of(const Cut& cut, std::string_view line) {
    const std::size_t size = line.size();
    std::size_t begin = std::min(cut.from, size);
    if (cut.from_end) [[unlikely]] {
      begin = size - begin;
    }
    return {line.data() + begin, std::min(cut.most, size - begin)};
  }

  void AddCut(std::size_t from, std::size_t most, bool from_end) {
    cuts_.push_back({from, most, from_end, 0});
  }
  void AddFixed(std::string_view text) {
    if (cuts_.empty()) AddCut(0, 0, false);  // a rule that starts with a code
    fixed_.append(text);
    cuts_.back().fixed_size += text.size();
  }

  std::vector<Cut> cuts_;
  std::string fixed_;  // the fixed texts of the cuts, in order, and kSlack bytes after them
};

std::vector<PreparedRule> Prepared(std::span<const Rule> rules, const ColourSet& colours) {
  std::vector<PreparedRule> prepared;
  prepared.reserve(rules.size());
  for (Rule rule : rules) prepared.emplace_back(rule, colours);
  return prepared;
}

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
        title_(kTitle, codes.colour_set),
        header_lines_(Prepared(kHeaderLines, codes.colour_set)),
        separator_(kSeparator, codes.colour_set),
        record_line1_(kRecordLine1, codes.colour_set),
        record_line2_(kRecordLine2, codes.colour_set),
        comment_(kComment, codes.colour_set),
        trailer_lines_(Prepared(kTrailerLines, codes.colour_set)),
        credit_(kCredit, codes.colour_set) {}

  TransformResult Run(std::int64_t& listing_count) {
    // Key search: line 1 is never examined, and a line after which the source ends is no title.
    colour_file_.PutLine(HeaderLine(codes_));
    Read();
    do {
      Read();
      if (source_.AtEndOfFile()) return TransformResult::kNoTitleLine;
    } while (!HoldsTitleKey(line_));

    Write(title_);
    for (const PreparedRule& rule : header_lines_) {
      Read();
      Write(rule);
    }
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

    Write(trailer_lines_.front());
    for (std::size_t i = 1; i < trailer_lines_.size(); ++i) {
      ReadLine();
      Write(trailer_lines_[i]);
    }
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

  // Writes the rule's output line: built straight into the colour file's buffer where it offers
  // room, else in a buffer of its own, and written as one line.
  __attribute__((always_inline)) void Write(const PreparedRule& rule) {
    const std::size_t most = rule.MostFor(line_.size()) + kSlack;
    char* const room = colour_file_.LineRoom(most);
    if (room == nullptr) [[unlikely]] {
      WriteFromOwnBuffer(rule, most);
      return;
    }
    colour_file_.PutLineInRoom(static_cast<std::size_t>(rule.Build(line_, room) - room));
  }

  __attribute__((noinline)) void WriteFromOwnBuffer(const PreparedRule& rule, std::size_t most) {
    if (output_.size() < most) output_.resize(most);
    const char* end = rule.Build(line_, output_.data());
    colour_file_.PutLine(
        std::string_view(output_.data(), static_cast<std::size_t>(end - output_.data())));
  }

  Source& source_;
  Channel& colour_file_;
  const ColourCodes& codes_;
  const std::function<void()>& progress_step_;
  const PreparedRule title_;
  const std::vector<PreparedRule> header_lines_;
  const PreparedRule separator_;
  const PreparedRule record_line1_;
  const PreparedRule record_line2_;
  const PreparedRule comment_;
  const std::vector<PreparedRule> trailer_lines_;
  const PreparedRule credit_;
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
  return Transform(source, colour_file, codes, progress_step).Run(listing_count);
}

}  // namespace dyelist
