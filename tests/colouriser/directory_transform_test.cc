/*
 * Runs TransformDirectory on lines held in memory and compares what it writes, line by line, with
 * lines built by column. Most tests go through Transform, which gathers the result or the error
 * together with the output and the counts. Directory wraps the records under test in a valid
 * header and trailer, and BodyOf cuts the matching part out of the output. Wildcat codes are used
 * by default because they are printable and easy to see between the pieces of text.
 */
#include "colouriser/directory_transform.hh"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "memory_files.hh"
#include "sample_directory.hh"

namespace dyelist {
namespace {

using testing::MemoryChannel;
using testing::MemorySource;
using namespace testing::sample;

// Keeps the output of a failed run as well, so that tests can check what had been written before
// the error.
struct Outcome {
  std::optional<TransformResult> result;  // nothing: the run ended with `error`
  std::string error;
  std::int64_t listings = 0;
  Lines lines;
  // The same output as `lines` but with the line ends, which show whether the last line was
  // finished.
  std::string bytes;
  std::size_t lines_read = 0;
  int writes = 0;
};

Outcome Transform(Lines source, OutputMode mode = OutputMode::kWildcat) {
  ColourCodes codes;
  SelectSetOf(mode, codes);
  MemorySource in(std::move(source));
  MemoryChannel out;
  Outcome outcome;
  // The error is caught here so that the copies below are made on either path; `listings` is also
  // filled in as far as the run got.
  try {
    outcome.result = TransformDirectory(in, out, codes, outcome.listings, [] {});
  } catch (const DeviceError& error) {
    outcome.error = error.Message();
  }
  outcome.lines = out.Lines();
  outcome.bytes = out.bytes;
  outcome.lines_read = in.lines_read;
  outcome.writes = out.writes;
  return outcome;
}

TEST(TransformDirectory, SampleInBothFlavours) {
  const struct {
    OutputMode mode;
    const Lines& expected;
    // The credit has 29 visible characters. Seven Wildcat codes of four bytes bring it to 57; in
    // ANSI five codes of five bytes and two of seven bring it to 68.
    std::size_t credit_bytes;
  } cases[] = {{OutputMode::kAnsi, kSampleAnsi, 68}, {OutputMode::kWildcat, kSampleWildcat, 57}};
  for (const auto& c : cases) {
    const Outcome run = Transform(kSample, c.mode);
    ASSERT_EQ(run.result, TransformResult::kCompleted) << run.error;
    EXPECT_EQ(run.bytes, Joined(c.expected));
    EXPECT_EQ(run.lines, c.expected);
    EXPECT_EQ(run.lines.back().size(), c.credit_bytes);
    EXPECT_EQ(run.listings, 2);
    EXPECT_EQ(run.lines_read, kSample.size() - 1) << "the line after the trailer was read";
    EXPECT_EQ(run.writes, static_cast<int>(c.expected.size())) << "one write per output line";
  }
}

TEST(TransformDirectory, ProgressFollowsEachReadBeforeTheTrailerAndPrecedesItsLine) {
  ColourCodes codes;
  SelectAnsiSet(codes);
  MemorySource in(kSample);
  MemoryChannel out;
  std::int64_t listings = 0;
  // Both counts are taken inside the callback, so each pair shows how far reading and writing had
  // got at that moment.
  std::vector<std::pair<std::size_t, std::size_t>> calls;  // lines read, lines written
  TransformDirectory(in, out, codes, listings,
                     [&] { calls.emplace_back(in.lines_read, out.Lines().size()); });
  // Lines 1 to 20 (the trailer marker) are each reported once; the title line is written
  // only after the next read, and each later line after its own report.
  std::vector<std::pair<std::size_t, std::size_t>> expected;
  for (std::size_t line = 1; line <= 20; ++line) {
    expected.emplace_back(line, line <= 3 ? 1 : line - 2);
  }
  EXPECT_EQ(calls, expected);
}

TEST(TransformDirectory, AddsListingsToACountPastTwoToThe31st) {
  // The count is added to, not set: a run counted on top of earlier ones goes past what a 32-bit
  // count holds without wrapping round.
  ColourCodes codes;
  SelectAnsiSet(codes);
  MemorySource in(kSample);
  MemoryChannel out;
  // Starts at 2147483647, so the two listings of the sample must give 2147483649.
  std::int64_t listings = std::numeric_limits<std::int32_t>::max();
  ASSERT_EQ(TransformDirectory(in, out, codes, listings, [] {}), TransformResult::kCompleted);
  // Widened before the 2 is added, since the sum would overflow in 32 bits.
  EXPECT_EQ(listings, std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2);
}

// A directory around `body`, the lines between the opening separator and the trailer marker.
Lines Directory(Lines body, std::string title = "                 Panterrestria Directory") {
  Lines lines = {"PREAMBLE", title, "H1", "H2", "H3", "H4", "H5", "H6", "H7", ""};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back(kMarker);
  for (int t = 2; t <= 15; ++t) lines.push_back(std::string("T").append(std::to_string(t)));
  // Lies beyond the fifteen trailer lines, so a completed run does not read it.
  lines.push_back("REMAINDER");
  return lines;
}

// The output lines between the opening separator's line and the trailer marker's line.
Lines BodyOf(const Outcome& run) {
  // Ten output lines come before the body: the header line, the title, seven header lines and the
  // separator. Sixteen follow it: fifteen for the trailer and the credit. A run with fewer than 26
  // lines cannot be cut this way and gives an empty body.
  if (run.lines.size() < 26) return {};
  return Lines(run.lines.begin() + 10, run.lines.end() - 16);
}

// An 80-character line whose every column holds a different character.
const std::string kColumns =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+-./:;<=>?";
// Columns count from 1 and both ends are included: Cols(34, 40) is "hijklmn". As no character
// occurs twice, a cut that is off by one column shows in the comparison.
std::string Cols(int first, int last) {
  return kColumns.substr(static_cast<std::size_t>(first - 1),
                         static_cast<std::size_t>(last - first + 1));
}
std::string Line(int length) {
  return Cols(1, length);
}

// A line ends the record when it has fewer than ten characters or holds ten fillers (255) in
// columns 10 to 19. Otherwise it is a comment, up to two for a record; the line after the second
// ends the record unexamined. The ending line comes out as the code @0F@ alone, and its own text
// is lost.
TEST(TransformDirectory, RecordsCommentsAndSeparators) {
  // The codes are written even where the piece after them is empty, so a four-letter name still
  // has all three.
  const std::string name = "NAME@0A@@0D@@0E@";
  // The last piece is the last 21 characters of the line. A line of five is shorter than that, so
  // it appears there a second time in full.
  const std::string sysop = "SYSOP@0C@@0B@@09@SYSOP@03@";
  const std::string fills10(10, '\xFF');
  const struct {
    const char* name;
    Lines body;
    Lines expected;
    int listings;
  } cases[] = {
      {"no records", {}, {}, 0},
      {"nine characters end a record", {"NAME", "SYSOP", "123456789"}, {name, sysop, "@0F@"}, 1},
      {"ten characters are a comment",
       {"NAME", "SYSOP", "1234567890", ""},
       {name, sysop, "1234567890", "@0F@"},
       1},
      {"eighteen characters are a comment",
       {"NAME", "SYSOP", "123456789012345678", ""},
       {name, sysop, "123456789012345678", "@0F@"},
       1},
      {"78 spaces are a comment",
       {"NAME", "SYSOP", std::string(78, ' '), ""},
       {name, sysop, std::string(78, ' '), "@0F@"},
       1},
      {"ten fillers in columns 10-19 end a record",
       {"NAME", "SYSOP", "ABCDEFGHI" + fills10 + "tail"},
       {name, sysop, "@0F@"},
       1},
      {"fillers in columns 10-18 only are a comment",
       {"NAME", "SYSOP", "ABCDEFGHI" + fills10.substr(1), ""},
       {name, sysop, "ABCDEFGHI" + fills10.substr(1), "@0F@"},
       1},
      {"a separator at comment line 2",
       {"NAME", "SYSOP", "COMMENT LINE 1", "", "NAME", "SYSOP", ""},
       {name, sysop, "COMMENT LINE 1", "@0F@", name, sysop, "@0F@"},
       2},
      {"the line after two comments ends the record whatever it holds",
       {"NAME", "SYSOP", "C1 is a comment", "C2 is a comment", "NO SEPARATOR AT ALL, LONG"},
       {name, sysop, "C1 is a comment", "C2 is a comment", "@0F@"},
       1},
      {"an empty record line 1 keeps its codes",
       {"", "SYSOP", ""},
       {"@0A@@0D@@0E@", sysop, "@0F@"},
       1},
      {"a marker right after record line 2 is a comment",
       {"NAME", "SYSOP", kMarker, ""},
       {name, sysop, kMarker, "@0F@"},
       1},
      {"tabs, 196 and 255 inside pieces are copied",
       {"\t\xC4\xC4\xC4\xC4"
        " \xFF\xC4",
        "SYSOP", ""},
       {"\t\xC4\xC4\xC4\xC4"
        " \xFF\xC4@0A@@0D@@0E@",
        sysop, "@0F@"},
       1},
  };
  for (const auto& c : cases) {
    const Outcome run = Transform(Directory(c.body));
    EXPECT_EQ(run.result, TransformResult::kCompleted) << c.name << ": " << run.error;
    EXPECT_EQ(BodyOf(run), c.expected) << c.name;
    EXPECT_EQ(run.listings, c.listings) << c.name;
    // The credit is the last thing written, so this shows that the real trailer was found after
    // the records of the case.
    EXPECT_EQ(run.lines.back(), "C@0A@O@0D@L@09@O@0C@R@0E@ by:@0F@ ZEPHRA Enterprises.@07@")
        << c.name;
  }
}

TEST(TransformDirectory, RecordLinesAreCutAtTheirColumns) {
  const struct {
    const char* name;
    std::string line1, line2;
    std::string expected1, expected2;
  } cases[] = {
      {"full lines", Line(80), Line(80),
       Cols(1, 33) + "@0A@" + Cols(34, 50) + "@0D@" + Cols(51, 78) + "@0E@",
       Cols(1, 33) + "@0C@" + Cols(34, 50) + "@0B@" + Cols(51, 56) + "@09@" + Cols(60, 80) +
           "@03@"},
      {"line 2 of 78 loses column 57", "N", Line(78), "N@0A@@0D@@0E@",
       Cols(1, 33) + "@0C@" + Cols(34, 50) + "@0B@" + Cols(51, 56) + "@09@" + Cols(58, 78) +
           "@03@"},
      {"line 2 of 77 is written whole", "N", Line(77), "N@0A@@0D@@0E@",
       Cols(1, 33) + "@0C@" + Cols(34, 50) + "@0B@" + Cols(51, 56) + "@09@" + Cols(57, 77) +
           "@03@"},
      {"line 2 of 60 repeats columns 40-60", "N", Line(60), "N@0A@@0D@@0E@",
       Cols(1, 33) + "@0C@" + Cols(34, 50) + "@0B@" + Cols(51, 56) + "@09@" + Cols(40, 60) +
           "@03@"},
      {"short lines", Line(40), Line(20), Cols(1, 33) + "@0A@" + Cols(34, 40) + "@0D@@0E@",
       Line(20) + "@0C@@0B@@09@" + Line(20) + "@03@"},
  };
  for (const auto& c : cases) {
    // The empty third line ends the record, which gives the @0F@ expected after the two lines.
    const Outcome run = Transform(Directory({c.line1, c.line2, ""}));
    EXPECT_EQ(BodyOf(run), (Lines{c.expected1, c.expected2, "@0F@"})) << c.name;
  }
}

TEST(TransformDirectory, HeaderAndTrailerLinesAreCutAtTheirColumns) {
  // The title text ends in column 30, so the filling starts with column 31 to keep each character
  // in its own column.
  const std::string title = "                 Panterrestria" + Cols(31, 80);
  Lines source = {"PREAMBLE", title};
  // The same full line is used throughout, so the expected lines differ only by the cuts and codes
  // of their position.
  for (int h = 1; h <= 7; ++h) source.push_back(Line(80));
  source.insert(source.end(), {"", "    " + kRule70 + Cols(75, 80)});
  for (int t = 2; t <= 15; ++t) source.push_back(Line(80));
  const Outcome run = Transform(source);
  const std::string whole = Line(80);
  const Lines expected = {
      "@0E@@CLS@",
      "                 Panterrestria" + Cols(31, 31) + "@0B@" + Cols(32, 40) + "@0E@" +
          Cols(41, 64) + "@0D@",
      Cols(1, 41) + "@0F@" + Cols(42, 59) + "@0C@",
      whole + "@09@",
      whole + "@0F@",
      Cols(1, 10) + "@0A@" + Cols(11, 43) + "@0D@" + Cols(44, 78) + "@0E@",
      Cols(1, 12) + "@0C@" + Cols(13, 40) + "@0B@" + Cols(41, 59) + "@09@" + Cols(60, 78) + "@03@",
      whole + "@09@",
      whole,
      "@0F@",
      "@09@    " + kRule70 + Cols(75, 80) + "@0B@",
      whole,
      whole,
      whole,
      whole,
      whole,
      whole,
      "@0D@",
      whole,
      "@0F@",
      Cols(1, 23) + "@0C@" + Cols(24, 26) + "@0F@" + Cols(27, 41) + "@0C@" + Cols(42, 44) + "@0F@" +
          Cols(45, 65),
      "@0A@",
      whole,
      Cols(1, 38) + "@0E@" + Cols(39, 52) + "@0A@.@09@",
      whole + "@0B@",
      "C@0A@O@0D@L@09@O@0C@R@0E@ by:@0F@ ZEPHRA Enterprises.@07@",
  };
  EXPECT_EQ(run.result, TransformResult::kCompleted) << run.error;
  EXPECT_EQ(run.lines, expected);
}

// The key must stand in columns 18 to 30, in this case of letters, on a line that is neither the
// first nor the last. When none matches, the whole source has been read and only the header line
// written.
TEST(TransformDirectory, KeySearch) {
  const std::string title = "                 Panterrestria Directory";
  const struct {
    const char* name;
    Lines source;
    std::optional<std::string> title_out;  // nothing: no title line
  } cases[] = {
      {"title at line 1 is never examined", {title, "x", "y"}, std::nullopt},
      {"title as the last line", {"x", "y", title}, std::nullopt},
      {"key one column right", {"x", " " + title, "y"}, std::nullopt},
      {"key one column left", {"x", title.substr(1), "y"}, std::nullopt},
      {"key in other case", {"x", "                 PANTERRESTRIA", "y"}, std::nullopt},
      {"line shorter than the key's end", {"x", title.substr(0, 29), "y"}, std::nullopt},
      {"title of 30 characters", Directory({}, title.substr(0, 30)),
       "                 Panterrestria@0B@@0E@@0D@"},
      {"title after a long preamble",
       [&] {
         Lines d = Directory({}, title);
         // Adds lines with the key in column 1 and in column 19, which the search must pass over
         // to reach the real title.
         d.insert(d.begin() + 1, {"", "Panterrestria", "                  Panterrestria"});
         return d;
       }(),
       title.substr(0, 31) + "@0B@" + title.substr(31) + "@0E@@0D@"},
  };
  for (const auto& c : cases) {
    const Outcome run = Transform(c.source);
    if (!c.title_out) {
      EXPECT_EQ(run.result, TransformResult::kNoTitleLine) << c.name << ": " << run.error;
      EXPECT_EQ(run.lines, Lines{"@0E@@CLS@"}) << c.name;
      EXPECT_EQ(run.lines_read, c.source.size()) << c.name;
    } else {
      EXPECT_EQ(run.result, TransformResult::kCompleted) << c.name << ": " << run.error;
      // Guards the index in the next line when the title is missing.
      ASSERT_GE(run.lines.size(), 2U) << c.name;
      EXPECT_EQ(run.lines[1], *c.title_out) << c.name;
    }
  }
}

// Only columns 5 to 9 decide: five characters of code 196, whatever stands around them, so nine
// characters are enough.
TEST(TransformDirectory, TrailerMarkerNeedsFiveLinesInColumns5To9) {
  const std::string five(5, '\xC4');
  const struct {
    const char* name;
    std::string marker;
    bool recognised;
  } cases[] = {
      {"anything around the five",
       "ab\xFF"
       "d" +
           five + "anything",
       true},
      {"nine characters", "    " + five, true},
      {"one column left", "   " + five + " ", false},
      {"four of them", "    " + five.substr(1), false},
  };
  for (const auto& c : cases) {
    Lines source = Directory({});
    // Replaces the marker that Directory put right after its ten opening lines.
    source[10] = c.marker;
    const Outcome run = Transform(source);
    // A marker that is not recognised is read as a record line. The search then goes on through
    // the trailer until the source runs out, and the run has no result.
    EXPECT_EQ(run.result.has_value(), c.recognised) << c.name;
    // The index is again 10 in the output, because the header line takes the place of the
    // preamble. The size is tested first, as a failed run may be shorter.
    EXPECT_EQ(run.lines.size() > 10 && run.lines[10] == "@09@" + c.marker + "@0B@", c.recognised)
        << c.name;
  }
}

// The header line is written before the first read, so even an empty source leaves one line. In
// the last case the line after two comments is the marker, which is used up as the end of the
// record. The trailer lines are then read as five records of three, and REMAINDER, nine characters
// long, ends the last of them: 30 lines in all.
TEST(TransformDirectory, ReadingPastTheEndKeepsWhatWasWritten) {
  Lines short_trailer = Directory({"NAME", "SYSOP", ""});
  short_trailer.resize(short_trailer.size() - 6);  // the remainder and T11-T15
  const struct {
    const char* name;
    Lines source;
    std::size_t lines_written;
    std::string last_line;
  } cases[] = {
      {"empty source", {}, 1, "@0E@@CLS@"},
      {"a single line", {"                 Panterrestria"}, 1, "@0E@@CLS@"},
      {"ends within the header lines",
       {"P", "                 Panterrestria", "H1", "H2"},
       4,
       "H2@09@"},
      {"no trailer marker",
       {"P", "                 Panterrestria", "1", "2", "3", "4", "5", "6", "7", "", "NAME",
        "SYSOP", ""},
       13,
       "@0F@"},
      {"a trailer of ten lines", short_trailer, 23, "@0F@"},
      {"the marker hidden after two comment lines",
       Directory({"NAME", "SYSOP", "COMMENT LINE 1", "COMMENT LINE 2"}), 30, "@0F@"},
  };
  for (const auto& c : cases) {
    const Outcome run = Transform(c.source);
    EXPECT_FALSE(run.result.has_value()) << c.name;
    EXPECT_EQ(run.error, "Input past end of file") << c.name;
    EXPECT_EQ(run.lines.size(), c.lines_written) << c.name;
    // Output stops between lines: whatever was written before the error has its line end.
    EXPECT_TRUE(run.bytes.ends_with("\r\n")) << c.name << ": a line left unfinished";
    ASSERT_FALSE(run.lines.empty()) << c.name;
    EXPECT_EQ(run.lines.back(), c.last_line) << c.name;
  }
}

}  // namespace
}  // namespace dyelist
