/*
 * Checks how a file's bytes are cut into lines, and how they are fetched to do it. Tests write
 * bytes to a temporary file, open it through the file table and read it to the end, either asking
 * AtEndOfFile first or reading until the error. Fixed cases pin the rules for CR, LF, NUL and
 * Ctrl-Z, while random files compare the reader with PlainLines under several read sizes. The
 * sizes of the reads are checked too, since lines must not depend on block boundaries and nothing
 * past a Ctrl-Z's block may be fetched.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/device_errors.hh"
#include "console/files.hh"
#include "support/fake_files.hh"
#include "support/plain_lines.hh"
#include "support/temp_dir.hh"

namespace dyelist {
namespace {

using testing::CapturingPrinterPort;
using testing::FaultyFileSystem;
using testing::PlainLines;
using testing::TempDir;

using namespace std::string_literals;

// Opens its one file at statement 7, the number that an error raised by a later read has to carry.
struct Reader : testing::FileTableRig {
  InputFile& Open(const std::string& bytes) {
    dir.Write("IN.TXT", bytes);
    return table.OpenForInput("IN.TXT", 7);
  }
};

// Every line, asking AtEndOfFile before each read, as the program does.
std::vector<std::string> LinesWithEndTest(InputFile& in) {
  std::vector<std::string> lines;
  while (!in.AtEndOfFile()) lines.push_back(in.ReadFileLine());
  return lines;
}

// Every line, reading until the file says there is nothing left.
std::vector<std::string> LinesUntilPastEnd(InputFile& in) {
  std::vector<std::string> lines;
  // Only the exception ends this loop, so a reader that never reported the end would hang the
  // test.
  for (;;) {
    try {
      lines.push_back(in.ReadFileLine());
    } catch (const DeviceError& e) {
      EXPECT_EQ(e.Message(), "Input past end of file");
      EXPECT_EQ(e.Statement(), 7);
      return lines;
    }
  }
}

TEST(InputFile, LinesOfEveryForm) {
  const std::string long_line(300, 'L');
  struct Case {
    const char* name;
    // A hexadecimal escape takes in all the hex digits after it, so "\x1a" and a following "c" or
    // "b" are separate literals. Data with NULs needs the s suffix, or the string would end at the
    // first one.
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR alone", "one\rtwo\r", {"one", "two"}},
      {"CR at the end of the data", "one\r\ntwo\r", {"one", "two"}},
      {"no final line end", "one\r\nlast", {"one", "last"}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"CR CR is an empty line", "a\r\rb", {"a", "", "b"}},
      {"LF alone stays in the line", "a\nb\nc\n", {"a\nb\nc\n"}},
      {"CR right after an LF stays too", "a\n\rb\r\nc", {"a\n\rb", "c"}},
      {"LF after a CR LF starts the next line", "a\r\n\nb\r\n", {"a", "\nb"}},
      {"NUL dropped", "a\0b\r\n\0\r\nc\0"s, {"ab", "", "c"}},
      {"Ctrl-Z ends the data",
       "a\r\nb\x1a"
       "c\r\nd\r\n",
       {"a", "b"}},
      {"Ctrl-Z right after a CR", "a\r\x1a\nmore", {"a"}},
      {"Ctrl-Z first",
       "\x1a"
       "abc\r\n",
       {}},
      {"empty file", "", {}},
      {"300-byte line", long_line + "\r\nx", {long_line, "x"}},
      {"high bytes pass", "\xb0\xdb\xff\r\n", {"\xb0\xdb\xff"}},
      {"line across the block boundary",
       std::string(500, 'a') + "\r\n" + std::string(30, 'b'),
       {std::string(500, 'a'), std::string(30, 'b')}},
      {"CR LF split by the block boundary",
       std::string(511, 'a') + "\r\nnext",
       {std::string(511, 'a'), "next"}},
      {"LF CR split by the block boundary",
       std::string(511, 'a') + "\n\rz\r",
       {std::string(511, 'a') + "\n\rz"}},
      {"Ctrl-Z in the second block",
       std::string(600, 'a') + "\x1a"
                               "b",
       {std::string(600, 'a')}},
  };
  // Reading uses a file up, so the two ways of finding the end get a reader each. The boundary
  // cases count on 512-byte blocks: 511 letters and a CR fill the first, leaving the LF to open
  // the second.
  for (const Case& c : cases) {
    {
      Reader r;
      InputFile& in = r.Open(c.bytes);
      EXPECT_EQ(LinesWithEndTest(in), c.lines) << c.name;
      EXPECT_TRUE(in.AtEndOfFile()) << c.name;
      EXPECT_THROW(in.ReadFileLine(), DeviceError) << c.name;
    }
    {
      Reader r;
      EXPECT_EQ(LinesUntilPastEnd(r.Open(c.bytes)), c.lines) << c.name;
    }
  }
}

// Bytes that look like a directory with every oddity now and then: lines of any length (some
// longer than a block or two), tabs and high bytes, CR alone, LF alone, LF CR, NUL, and perhaps
// a Ctrl-Z near the end.
std::string OddDirectory(std::mt19937& random) {
  std::string bytes;
  const std::size_t lines = 1 + random() % 60;
  for (std::size_t l = 0; l < lines; ++l) {
    // One line in twenty is of kind 0 and has 400 to 1799 bytes, so it can span several blocks;
    // the others stay below 90. Kinds 1 and 2 let NULs and LFs into the line, which elsewhere
    // become plain letters.
    const std::size_t kind = random() % 20;
    const std::size_t length = kind == 0 ? 400 + random() % 1400 : random() % 90;
    for (std::size_t i = 0; i < length; ++i) {
      const std::size_t pick = random() % 100;
      bytes.push_back(pick < 3   ? '\t'
                      : pick < 5 ? '\xff'
                      : pick < 6 ? (kind == 1 ? '\0' : 'n')
                      : pick < 7 ? (kind == 2 ? '\n' : 'l')
                                 : static_cast<char>('a' + pick % 26));
    }
    // Sixteen of the twenty values give CR LF. With "\n\r" or nothing at the end, the text runs on
    // into the next line, and "\r\r\n" adds an empty one.
    const std::size_t end = random() % 20;
    bytes += end == 0 ? "\r" : end == 1 ? "\n\r" : end == 2 ? "\r\r\n" : end == 3 ? "" : "\r\n";
  }
  // Counts back from the end by at most half the size: for 100 bytes the mark lands at 50 to 100.
  // The + 1 keeps the modulus above zero when there are no bytes at all.
  if (random() % 10 == 0) bytes.insert(bytes.size() - random() % (bytes.size() / 2 + 1), "\x1a");
  return bytes;
}

TEST(InputFile, FastPathsAgreeWithThePlainRules) {
  // A fixed seed, and plain remainders instead of library distributions, whose results differ
  // between implementations, so the round in a failure message gives the same bytes again.
  std::mt19937 random(20240601);
  struct Reads {
    const char* name;
    std::size_t short_count;  // 0: whole blocks
  } reads[] = {{"whole blocks", 0}, {"a byte at a time", 1}, {"7 bytes", 7}, {"300 bytes", 300}};
  for (int round = 0; round < 300; ++round) {
    const std::string bytes = OddDirectory(random);
    const std::vector<std::string> expected = PlainLines(bytes);
    for (const Reads& r : reads) {
      for (const bool in_place : {true, false}) {
        Reader reader;
        if (r.short_count != 0) {
          reader.fs.read = {.at_call = 1, .short_count = r.short_count, .every_call_after = true};
        }
        InputFile& in = reader.Open(bytes);
        std::vector<std::string> lines;
        std::string spare;
        while (!in.AtEndOfFile()) {
          if (in_place) {
            const std::string_view line = in.ReadFileLineInPlace(spare);
            // The line must outlast the look at the end of the file that follows it.
            const bool at_end = in.AtEndOfFile();
            // Copied only after the look at the end, so a view that the look had spoilt would show
            // up as a wrong line.
            lines.emplace_back(line);
            if (at_end) break;
          } else {
            lines.push_back(in.ReadFileLine());
          }
        }
        ASSERT_EQ(lines, expected)
            << r.name << (in_place ? ", in place" : ", copied") << ", round " << round;
        EXPECT_THROW(in.ReadFileLineInPlace(spare), DeviceError);
        if (r.short_count == 0) {
          // Whole blocks, each read once, up to the one that holds a Ctrl-Z or else the end.
          const std::size_t z = bytes.find('\x1a');
          // A Ctrl-Z at offset 600 gives 600 / 512 + 1 = 2 blocks. Without one, 1000 bytes take
          // two reads for the data and a third that finds nothing, so 3; an empty file takes 1.
          const std::size_t blocks =
              z != std::string::npos ? z / 512 + 1 : (bytes.size() + 511) / 512 + 1;
          EXPECT_EQ(reader.fs.read_sizes, std::vector<std::size_t>(blocks, 512))
              << "round " << round;
        }
      }
    }
  }
}

TEST(InputFile, ReadsWholeBlocksAndNothingAfterCtrlZ) {
  Reader r;
  // The Ctrl-Z is at offset 1000, inside the second block (512 to 1023).
  InputFile& in = r.Open(std::string(1000, 'x') + "\x1a" + std::string(5000, 'y'));
  EXPECT_EQ(in.ReadFileLine(), std::string(1000, 'x'));
  EXPECT_TRUE(in.AtEndOfFile());
  // Two blocks hold the data up to the Ctrl-Z; the rest of the file is never read.
  EXPECT_EQ(r.fs.read_sizes, (std::vector<std::size_t>{512, 512}));
}

TEST(InputFile, LongLineIsNotCut) {
  Reader r;
  // With its line end this covers 196 blocks, so the line has to be gathered across many reads.
  const std::string line(100000, 'q');
  InputFile& in = r.Open(line + "\r\n");
  EXPECT_EQ(in.ReadFileLine(), line);
  EXPECT_TRUE(in.AtEndOfFile());
}

TEST(InputFile, ShortReadsDoNotChangeTheLines) {
  Reader r;
  // The system may hand over less than a block; every byte still arrives once, in order.
  r.fs.read = {.at_call = 1, .short_count = 3, .every_call_after = true};
  // In threes, the first read ends in a CR whose LF opens the second. The fourth is "z\n\r", and
  // its CR must still count as text because an LF precedes it.
  InputFile& in = r.Open("ab\r\ncd\rxyz\n\rw");
  EXPECT_EQ(LinesWithEndTest(in), (std::vector<std::string>{"ab", "cd", "xyz\n\rw"}));
}

TEST(InputFile, ReadFailureClosesTheFileAndReportsTheOpeningStatement) {
  Reader r;
  // The first block arrives and holds no line end, so the same ReadFileLine goes on to the second
  // read and fails there. The 512 letters gathered so far are not returned as a line.
  r.fs.read = {.at_call = 2, .error = EIO};
  InputFile& in = r.Open(std::string(700, 'a'));
  try {
    in.ReadFileLine();
    FAIL() << "the read failure was not reported";
  } catch (const DeviceError& e) {
    EXPECT_EQ(e.Message(), "Device I/O error");
    EXPECT_EQ(e.Statement(), 7);
  }
  // Checked while the table still exists, so it is the failure that closed the file, not the
  // table's destruction.
  EXPECT_EQ(r.fs.open_handles, 0);
}

}  // namespace
}  // namespace dyelist
