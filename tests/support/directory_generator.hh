#pragma once
// Generated directories in the layout the colouriser expects, as large as a test or a benchmark
// needs: a preamble, the title line, seven header lines, the opening separator, listing records
// with none, one or two comment lines and each kind of separator, and the fifteen-line trailer.
//
// The records look like those of a real directory: board names, towns and sysops of varied
// length, columns lined up with spaces or, as many editors save them, with tabs (about one tab
// a line), now and then a code page 437 letter or trailing blanks. Each seed gives another
// directory; the same seed always gives the same one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace dyelist::testing {

// A small, fixed pseudo-random sequence, the same on every machine.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A number in [0, n).
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  // True `percent` times in a hundred.
  bool Chance(int percent) { return Below(100) < static_cast<std::size_t>(percent); }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[Below(N)];
  }

 private:
  std::uint64_t state_;
};

namespace generated {

inline constexpr std::array<std::string_view, 24> kNameWords = {
    "Amber", "Lantern", "Brassbell", "Exchange", "Driftwood", "Depot",     "Juniper", "Junction",
    "Eel",   "Creek",   "Online",    "Foggy",    "Bottom",    "Gearwheel", "Harbour", "Night",
    "Owl's", "Roost",   "Copper",    "Kettle",   "Tin",       "Lizard",    "Q",       "Modem"};
inline constexpr std::array<std::string_view, 6> kNameEndings = {" BBS", " Online", " Exchange",
                                                                 "",     "",        " Node"};
inline constexpr std::array<std::string_view, 12> kTowns = {"Amberfold, KV",
                                                            "Cobble Harbour, KV",
                                                            "Dunmire, KV",
                                                            "Eastmere, LT",
                                                            "Fenwick Bay, LT",
                                                            "Gorse, LT",
                                                            "Highcombe-on-the-Water, NR",
                                                            "Ivel, NR",
                                                            "Jessop Falls, NR",
                                                            "Kell, OS",
                                                            "Lower Marrow, OS",
                                                            "Caf\x82 Corner, OS"};
inline constexpr std::array<std::string_view, 16> kFirstNames = {
    "Orla",   "Tobin",     "Ned", "Kel",  "Marta",   "Hal", "Lise", "Bo",
    "Annika", "Ferdinand", "Ida", "Joss", "Ren\x82", "Ula", "Vic",  "Wendeline"};
inline constexpr std::array<std::string_view, 16> kLastNames = {
    "Penwick",    "Marsh",   "Alcott",
    "Ambrose",    "Quist",   "Brenner",
    "Dufour",     "Oddly",   "Fairweather-Smythe",
    "Lo",         "Gr\x81n", "Hollis",
    "Tamsworth",  "Ng",      "Pym",
    "Ravenscroft"};
inline constexpr std::array<std::string_view, 6> kSpeeds = {"2400",  "9600",  "14400",
                                                            "16800", "28800", "33600"};
inline constexpr std::array<std::string_view, 8> kDisks = {"40MB",  "120MB", "210MB", "540MB",
                                                           "1.2GB", "2.0GB", "850MB", "4.3GB"};
inline constexpr std::array<std::string_view, 8> kHours = {
    "24 hours, 4 nodes", "24 hours, 1 node",   "Evenings and weekends",
    "10pm to 6am only",  "24 hours, 12 nodes", "Weekdays 6pm-8am",
    "24 hours",          "Nights, 2 nodes"};
inline constexpr std::array<std::string_view, 10> kComments = {
    "Boating, fishing and tide tables",
    "Chess by mail and door games",
    "New users get full access on their first call",
    "Home of the KV shareware echo",
    "FidoNet 1:555/101, QWK mail, 3 CD-ROMs online",
    "Genealogy, amateur radio and a large ham software library",
    "Adults only",
    "Free to all callers",
    "Programming: C, Pascal, assembler; source code exchange and help",
    "Weather maps, satellite pictures and the county's bus timetables, updated daily"};

inline std::string BoardName(Dice& dice) {
  std::string name = "The ";
  if (!dice.Chance(30)) name.clear();
  const std::size_t words = 1 + dice.Below(3);
  for (std::size_t w = 0; w < words; ++w) {
    if (w > 0) name += ' ';
    name += dice.Pick(kNameWords);
  }
  name += dice.Pick(kNameEndings);
  return name;
}

// Lines up `fields` at the given columns (1-based, as the line is seen with tabs expanded): with
// spaces, or now and then as a tab-saving editor does, with tabs to the last tab stop before
// each column and spaces after them.
inline std::string Columns(Dice& dice, std::initializer_list<std::string_view> fields,
                           std::initializer_list<std::size_t> columns) {
  const bool tabs = dice.Chance(45);
  std::string line;
  std::size_t seen = 0;  // the column the next byte is seen at, 0-based
  auto column = columns.begin();
  for (std::string_view field : fields) {
    line += field;
    seen += field.size();
    if (column == columns.end()) break;
    const std::size_t target = *column++ - 1;
    if (seen >= target) {
      line += ' ';
      ++seen;
      continue;
    }
    for (std::size_t stop = (seen / 8 + 1) * 8; tabs && stop <= target; stop += 8) {
      line += '\t';
      seen = stop;
    }
    line.append(target - seen, ' ');
    seen = target;
  }
  return line;
}

}  // namespace generated

// Calls `line` for every line of a directory whose records add up to about `record_bytes`
// bytes (CR LF counted) or, when `total_lines` is given, of exactly that many lines (lines after
// the trailer make up the count); returns the number of listing records. `seed` chooses the
// records.
inline std::size_t GenerateDirectory(std::size_t record_bytes,
                                     const std::function<void(const std::string&)>& line,
                                     std::size_t total_lines = 0, std::uint64_t seed = 1) {
  using namespace generated;
  static const std::array<const char*, 11> kPreambleAndHeader = {
      "GENERATED DIRECTORY FOR TIMING",
      "",
      "                 Panterrestria Wildcat! Bulletin Board Directory",
      "Compiled by ZEPHRA Enterprises           Issue 99, Test edition",
      "  Boards are sorted by region, then by town.",
      "",
      "BBS NAME                         TELEPHONE        TOWN AND REGION",
      "SYSOP                            SPEED            DISK     HOURS AND NODES",
      "==============================================================================",
      "",
      "",  // the opening separator
  };
  static const std::array<std::string, 3> kSeparators = {"", "   -", std::string(78, '\xFF')};

  constexpr std::size_t kTrailerLines = 15;
  constexpr std::size_t kLongestRecord = 5;
  Dice dice(seed);
  std::size_t lines = 0;
  for (const char* text : kPreambleAndHeader) line(text);
  lines += kPreambleAndHeader.size();
  std::size_t written = 0;
  std::size_t records = 0;
  char phone[16];
  while (total_lines > 0 ? lines + kLongestRecord + kTrailerLines <= total_lines
                         : written < record_bytes) {
    ++records;
    const auto put = [&](const std::string& text) {
      line(text);
      written += text.size() + 2;
      ++lines;
    };
    std::snprintf(phone, sizeof phone, "(555) 555-%04zu", dice.Below(10000));
    put(Columns(dice, {BoardName(dice), phone, dice.Pick(kTowns)}, {34, 51}));
    const std::string sysop =
        "Sysop: " + std::string(dice.Pick(kFirstNames)) + " " + std::string(dice.Pick(kLastNames));
    std::string second = Columns(
        dice, {sysop, dice.Pick(kSpeeds), dice.Pick(kDisks), dice.Pick(kHours)}, {34, 51, 58});
    if (dice.Chance(30)) second.append(dice.Below(6), ' ');
    put(second);
    // Most boards have a comment line or two; a few have none.
    const std::size_t comments = dice.Chance(10) ? 0 : dice.Chance(50) ? 1 : 2;
    for (std::size_t c = 0; c < comments; ++c) {
      put((dice.Chance(50) ? "\t" : "    ") + std::string(dice.Pick(kComments)));
    }
    const std::size_t separator = dice.Chance(45) ? 0 : dice.Chance(60) ? 1 : 2;
    put(kSeparators[separator]);
  }
  line("    " + std::string(70, '\xC4'));
  for (int t = 2; t <= 15; ++t) line("  Trailer line " + std::to_string(t) + " of the directory");
  for (lines += kTrailerLines; lines < total_lines; ++lines) line("after the trailer");
  return records;
}

}  // namespace dyelist::testing
