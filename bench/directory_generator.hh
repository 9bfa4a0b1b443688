#pragma once
// Generated directories in the layout the colouriser expects, as large as a benchmark needs:
// a preamble, the title line, seven header lines, the opening separator, listing records with
// none, one or two comment lines and each kind of separator, and the fifteen-line trailer.

#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace dyelist::bench {

// Calls `line` for every line of a directory whose records add up to about `record_bytes`
// bytes (CR LF counted) or, when `total_lines` is given, of exactly that many lines (lines after
// the trailer make up the count); returns the number of listing records.
inline std::size_t GenerateDirectory(std::size_t record_bytes,
                                     const std::function<void(const std::string&)>& line,
                                     std::size_t total_lines = 0) {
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
  struct Record {
    const char* line1;
    const char* line2;
    int comments;
    int separator;  // 0 empty, 1 short, 2 fillers
  };
  static const std::array<Record, 4> kRecords = {{
      {"The Amber Lantern                (555) 555-0101   Amberfold, KV",
       "Sysop: Orla Penwick              28800            1.2GB  24 hours, 4 nodes    ", 0, 0},
      {"Brassbell Exchange               (555) 555-0107   Amberfold, KV",
       "Sysop: Tobin Marsh               14400            540MB  24 hours, 2 nodes    ", 1, 1},
      {"Driftwood Depot                  (555) 555-0118   Cobble Harbour, KV",
       "Sysop: Ned Alcott                9600             120MB  24 hours, 1 node     ", 2, 2},
      {"Juniper Junction                 (555) 555-0142   Eastmere, LT",
       "Sysop: Kel Ambrose               14400            420MB  Evenings and weekends", 1, 0},
  }};
  static const std::array<std::string, 3> kSeparators = {"", "   -", std::string(78, '\xFF')};
  static const std::array<const char*, 2> kComments = {
      "    Boating, fishing and tide tables, chess by mail and door games",
      "    New users get full access on their first call"};

  constexpr std::size_t kTrailerLines = 15;
  constexpr std::size_t kLongestRecord = 5;
  std::size_t lines = 0;
  for (const char* text : kPreambleAndHeader) line(text);
  lines += kPreambleAndHeader.size();
  std::size_t written = 0;
  std::size_t records = 0;
  while (total_lines > 0 ? lines + kLongestRecord + kTrailerLines <= total_lines
                         : written < record_bytes) {
    const Record& record = kRecords[records % kRecords.size()];
    ++records;
    const auto put = [&](const std::string& text) {
      line(text);
      written += text.size() + 2;
      ++lines;
    };
    put(record.line1);
    put(record.line2);
    for (int c = 0; c < record.comments; ++c) put(kComments[static_cast<std::size_t>(c)]);
    put(kSeparators[static_cast<std::size_t>(record.separator)]);
  }
  line("    " + std::string(70, '\xC4'));
  for (int t = 2; t <= 15; ++t) line("  Trailer line " + std::to_string(t) + " of the directory");
  for (lines += kTrailerLines; lines < total_lines; ++lines) line("after the trailer");
  return records;
}

}  // namespace dyelist::bench
