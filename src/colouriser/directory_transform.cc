#include "colouriser/directory_transform.hh"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace dyelist {
namespace {

// One piece of an output line: a column range of the current line, the whole line, its last
// characters, a colour code of the current set, or a fixed text.
// Copies `n` bytes. Most pieces of a line are colour codes of a few bytes, for which two
// overlapping fixed-size moves beat a call of the library's copy.
inline void CopyBytes(char* to, const char* from, std::size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// No colour code (at most 7 bytes) or fixed text of a rule (at most 20) is longer than this.
constexpr std::size_t kLongestFixedPiece = 32;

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

constexpr std::string_view kTitleKey = "Panterrestria";
constexpr int kTitleKeyColumn = 18;
constexpr unsigned char kHorizontalLine = 196;
constexpr unsigned char kFiller = 255;

bool AllAre(std::string_view text, unsigned char code) {
  return std::all_of(text.begin(), text.end(),
                     [code](char c) { return static_cast<unsigned char>(c) == code; });
}

// Columns 18-30 hold the key, exactly.
bool HoldsTitleKey(std::string_view line) {
  return line.size() >= kTitleKeyColumn - 1 + kTitleKey.size() &&
         line.substr(kTitleKeyColumn - 1, kTitleKey.size()) == kTitleKey;
}

// Columns 5-9 are five horizontal lines.
bool IsTrailerMarker(std::string_view line) {
  return line.size() >= 9 && AllAre(line.substr(4, 5), kHorizontalLine);
}

// Columns 10-19 are empty, or are ten filler characters.
bool IsSeparator(std::string_view line) {
  return line.size() <= 9 || (line.size() >= 19 && AllAre(line.substr(9, 10), kFiller));
}

class Transform {
 public:
  Transform(InputFile& source, TextChannel& colour_file, const ColourCodes& codes,
            const std::function<void()>& progress_step)
      : source_(source), colour_file_(colour_file), codes_(codes), progress_step_(progress_step) {}

  TransformResult Run(int& listing_count) {
    // Key search: line 1 is never examined, and a line after which the source ends is no title.
    colour_file_.PutLine(HeaderLine(codes_));
    Read();
    do {
      Read();
      if (source_.AtEndOfFile()) return TransformResult::kNoTitleLine;
    } while (!HoldsTitleKey(line_));

    Write(kTitle);
    for (Rule rule : kHeaderLines) {
      Read();
      Write(rule);
    }
    Read();  // the opening separator, replaced like every separator

    for (;;) {
      Write(kSeparator);
      Read();
      if (IsTrailerMarker(line_)) break;
      ++listing_count;
      Write(kRecordLine1);
      Read();
      Write(kRecordLine2);
      Read();
      if (IsSeparator(line_)) continue;
      Write(kComment);
      Read();
      if (IsSeparator(line_)) continue;
      Write(kComment);
      Read();  // ends the record whatever it holds
    }

    Write(kTrailerLines.front());
    for (std::size_t i = 1; i < kTrailerLines.size(); ++i) {
      source_.ReadFileLineInto(line_);
      Write(kTrailerLines[i]);
    }
    Write(kCredit);
    return TransformResult::kCompleted;
  }

 private:
  void Read() {
    source_.ReadFileLineInto(line_);
    progress_step_();
  }

  // Builds the rule's output line in the one buffer and writes it as one line.
  void Write(Rule rule) {
    const std::string_view line = line_;
    // Room for the longest line the rule can make: every piece a whole line or a code.
    const std::size_t most = rule.size() * (line.size() + kLongestFixedPiece);
    if (output_.size() < most) output_.resize(most);
    char* const start = output_.data();
    char* out = start;
    const auto append = [&out](std::string_view text) {
      CopyBytes(out, text.data(), text.size());
      out += text.size();
    };
    for (const Piece& piece : rule) {
      switch (piece.kind) {
        case Piece::Kind::kColumns:
          if (line.size() >= static_cast<std::size_t>(piece.first)) {
            append(line.substr(static_cast<std::size_t>(piece.first - 1),
                               static_cast<std::size_t>(piece.last - piece.first + 1)));
          }
          break;
        case Piece::Kind::kWhole:
          append(line);
          break;
        case Piece::Kind::kLast: {
          const std::size_t count = static_cast<std::size_t>(piece.first);
          append(line.size() < count ? line : line.substr(line.size() - count));
          break;
        }
        case Piece::Kind::kCode:
          append(codes_.colour_set.*piece.slot);
          break;
        case Piece::Kind::kText:
          append(piece.text);
          break;
      }
    }
    colour_file_.PutLine(std::string_view(start, static_cast<std::size_t>(out - start)));
  }

  InputFile& source_;
  TextChannel& colour_file_;
  const ColourCodes& codes_;
  const std::function<void()>& progress_step_;
  std::string line_;    // the one line held
  std::string output_;  // room for the output line being built, reused
};

}  // namespace

TransformResult TransformDirectory(InputFile& source, TextChannel& colour_file,
                                   const ColourCodes& codes, int& listing_count,
                                   const std::function<void()>& progress_step) {
  return Transform(source, colour_file, codes, progress_step).Run(listing_count);
}

}  // namespace dyelist
