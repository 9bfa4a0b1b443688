#include "console/output_file.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/files.hh"
#include "console/program_exit.hh"
#include "console/statements.hh"
#include "support/fake_devices.hh"
#include "support/fake_files.hh"
#include "support/temp_dir.hh"

namespace dyelist {
namespace {

using testing::CapturingPrinterPort;
using testing::FailureOf;
using testing::FaultyFileSystem;
using testing::TempDir;

using Table = testing::FileTableRig;

TEST(OutputFile, ReplacesAnExistingFileWhole) {
  struct Case {
    const char* name;
    std::string written;
  } cases[] = {{"ten bytes", "0123456789"}, {"nothing", ""}};
  for (const Case& c : cases) {
    Table t;
    t.dir.Write("OLD.TXT", std::string(10000, 'o'));
    TextChannel& out = t.table.OpenForOutput("OLD.TXT", 1);
    out.Put(c.written);
    t.table.CloseAllFiles();
    EXPECT_EQ(t.dir.Read("OLD.TXT"), c.written) << c.name;
  }
}

TEST(OutputFile, WritesTextWithoutLineWidthAndCrLfLineEnds) {
  Table t;
  TextChannel& out = t.table.OpenForOutput("NEW.TXT", 1);
  EXPECT_EQ(out.LineWidth(), 0);
  out.Put(std::string(200, 'a'));
  out.Put("bcd");  // no room check: the line goes on
  out.PutLine("");
  out.PutLine("\xdb\xb0\x1b[1;33m");
  t.table.CloseAllFiles();
  // No end-of-file byte is added.
  EXPECT_EQ(t.dir.Read("NEW.TXT"), std::string(200, 'a') + "bcd\r\n\xdb\xb0\x1b[1;33m\r\n");
}

TEST(OutputFile, TabToAndTheRunningColumn) {
  struct Case {
    const char* name;
    std::string before;  // written first, from column 1
    int n;
    std::string added;
  } cases[] = {
      {"past the target: line end first", std::string(40, 'x'), 33, "\r\n" + std::string(32, ' ')},
      {"from the start", "", 3, "  "},
      {"already there", std::string(4, 'x'), 5, ""},
      {"no line width, no modulo", "", 100, std::string(99, ' ')},
      {"below 1 counts as 1", "ab", 0, "\r\n"},
      {"control bytes do not count", "a\tb\x1b", 5, "  "},
      {"CR sets column 1", "abcdef\rab", 5, "  "},
      {"LF alone does not", "abc\n", 5, " "},
      {"high bytes count", "\xc4\xc4", 5, "  "},
  };
  for (const Case& c : cases) {
    Table t;
    TextChannel& out = t.table.OpenForOutput("TAB.TXT", 1);
    out.Put(c.before);
    out.TabTo(c.n);
    t.table.CloseAllFiles();
    EXPECT_EQ(t.dir.Read("TAB.TXT"), c.before + c.added) << c.name;
  }
}

TEST(OutputFile, RunningColumnHoldsAcrossBlocks) {
  // The column is counted lazily, partly when a block goes out: it must still equal a count
  // over every byte written, whatever pieces and line ends fall on the block boundaries, and
  // whether a piece was put or built in the file's block.
  Table t;
  TextChannel& out = t.table.OpenForOutput("COLUMN.TXT", 1);
  std::mt19937 random(12345);
  const std::string alphabet = std::string("abc \t\r\n\x1b\xff") + '\0';
  int expected = 1;
  std::string written;
  for (int step = 0; step < 3000; ++step) {
    std::string piece(random() % 90, ' ');
    for (char& c : piece) c = alphabet[random() % alphabet.size()];
    const bool line_end = random() % 4 == 0;
    char* const room = random() % 3 == 0 ? out.LineRoom(piece.size()) : nullptr;
    if (room != nullptr) {
      // Built in the file's own block, with or without the line end.
      std::copy(piece.begin(), piece.end(), room);
      if (line_end) {
        out.PutLineInRoom(piece.size());
      } else {
        out.PutTextInRoom(piece.size());
      }
    } else if (line_end) {
      out.PutLine(piece);
    } else {
      out.Put(piece);
    }
    for (char c : piece) {
      if (c == '\r') {
        expected = 1;
      } else if (static_cast<unsigned char>(c) >= 32) {
        ++expected;
      }
    }
    if (line_end) expected = 1;
    written += piece + (line_end ? "\r\n" : "");
    // Asked only now and then, so that most counting happens when a block goes out.
    if (step % 7 == 0) {
      ASSERT_EQ(out.Column(), expected) << "step " << step;
    }
  }
  t.table.CloseAllFiles();
  EXPECT_EQ(t.dir.Read("COLUMN.TXT"), written);
  for (std::size_t i = 0; i + 1 < t.fs.write_sizes.size(); ++i) {
    ASSERT_EQ(t.fs.write_sizes[i], 512U) << "write " << i;
  }
}

TEST(OutputFile, WritesWholeBlocksAndThePendingOneAtClose) {
  Table t;
  TextChannel& out = t.table.OpenForOutput("BLOCKS.TXT", 1);
  out.Put(std::string(1300, 'b'));
  EXPECT_EQ(t.fs.write_sizes, (std::vector<std::size_t>{512, 512}));
  EXPECT_EQ(t.dir.Read("BLOCKS.TXT").size(), 1024u);
  t.table.CloseAllFiles();
  EXPECT_EQ(t.fs.write_sizes, (std::vector<std::size_t>{512, 512, 276}));
  EXPECT_EQ(t.dir.Read("BLOCKS.TXT"), std::string(1300, 'b'));
}

TEST(OutputFile, ShortWritesLoseNothingAndRepeatNothing) {
  Table t;
  t.fs.write = {.at_call = 1, .short_count = 100, .every_call_after = true};
  TextChannel& out = t.table.OpenForOutput("SHORT.TXT", 1);
  std::string text;
  for (int i = 0; i < 1500; ++i) text.push_back(static_cast<char>('a' + i % 26));
  out.Put(text);
  t.table.CloseAllFiles();
  EXPECT_EQ(t.dir.Read("SHORT.TXT"), text);
}

// A stop that comes while a block is held up (a slowly read pipe) and interrupts its write: the
// text that block belongs to is still written whole, so the file ends with whole texts.
TEST(OutputFile, AStopThatInterruptsABlockStillEndsTheFileWithTheWholeText) {
  const std::string text = std::string(100, 'x') + "\r\n";  // the sixth crosses the block
  // Each way a text is written: put as it is, built in the room as a line, or as a text.
  const std::vector<std::pair<const char*, std::function<void(TextChannel&)>>> ways = {
      {"Put", [&](TextChannel& out) { out.Put(text); }},
      {"PutLineInRoom",
       [&](TextChannel& out) {
         const std::string line = text.substr(0, text.size() - 2);
         std::copy(line.begin(), line.end(), out.LineRoom(line.size()));
         out.PutLineInRoom(line.size());
       }},
      {"PutTextInRoom",
       [&](TextChannel& out) {
         std::copy(text.begin(), text.end(), out.LineRoom(text.size()));
         out.PutTextInRoom(text.size());
       }},
  };
  for (const auto& [name, put] : ways) {
    TempDir dir;
    // The file system's own waits are not what is tested: nothing stops them.
    const NeverStop never;
    FaultyFileSystem fs(never, dir.path());
    CapturingPrinterPort port;
    // The stop comes with the first write, which it interrupts.
    struct StopAtTheFirstWrite final : StopRequest {
      explicit StopAtTheFirstWrite(const FaultyFileSystem& f) : fs(f) {}
      int Reason() const override { return fs.write_sizes.empty() ? 0 : SIGTERM; }
      void Request(int) override {}
      const FaultyFileSystem& fs;
    } stop(fs);
    fs.write = {.at_call = 1, .error = EINTR};
    FileTable table(fs, port, stop);
    TextChannel& out = table.OpenForOutput("OUT.TXT", 1);
    EXPECT_THROW(
        {
          for (int i = 0; i < 20; ++i) put(out);
        },
        ProgramExit)
        << name;
    table.CloseAllFiles();
    const std::string written = dir.Read("OUT.TXT");
    EXPECT_GE(written.size(), OutputFile::kBlockSize) << name;
    EXPECT_EQ(written.size() % text.size(), 0U)
        << name << ": " << written.size() << " bytes, a text was cut";
    // The text whose block the stop interrupted is the last.
    EXPECT_EQ(written.size(), 6 * text.size()) << name;
  }
}

TEST(OutputFile, FileAlreadyOpenInEitherDirection) {
  Table t;
  t.dir.Write("A.TXT", "a");
  t.table.OpenForOutput("A.TXT", 1).Put("new");
  EXPECT_EQ(FailureOf([&] { t.table.OpenForOutput("A.TXT", 2); }), "File already open");
  // A file being written is incomplete on the disk: reading it now would give a wrong result.
  EXPECT_EQ(FailureOf([&] { t.table.OpenForInput("./A.TXT", 3); }), "File already open");
  t.table.CloseAllFiles();
  EXPECT_EQ(t.dir.Read("A.TXT"), "new");
  // Two readers of one file do no harm.
  t.table.OpenForInput("A.TXT", 4);
  EXPECT_EQ(FailureOf([&] { t.table.OpenForInput("A.TXT", 5); }), "");
}

TEST(OutputFile, NamesAreCodePage437) {
  Table t;
  // 0x82 is e with acute, 0xE1 sharp s: the file system sees their UTF-8 spelling.
  t.table.OpenForOutput("caf\x82-\xe1.ans", 1).Put("x");
  t.table.CloseAllFiles();
  EXPECT_EQ(t.dir.Read("caf\xc3\xa9-\xc3\x9f.ans"), "x");
}

TEST(FileTable, CloseAllFilesIsIdempotentAndClosesEverything) {
  Table t;
  t.dir.Write("IN.TXT", "line\r\n");
  t.table.OpenForInput("IN.TXT", 1);
  t.table.OpenForOutput("OUT.TXT", 2).Put("pending");
  t.table.Printer().Put("p");
  t.table.CloseAllFiles();
  EXPECT_EQ(t.fs.open_handles, 0);
  EXPECT_EQ(t.table.OpenFileCount(), 0u);
  EXPECT_EQ(t.port.closes, 1);
  EXPECT_EQ(t.dir.Read("OUT.TXT"), "pending");
  t.table.CloseAllFiles();
  t.table.ResetFiles();
  EXPECT_EQ(t.port.closes, 1);
  EXPECT_EQ(t.fs.syncs, 1);
}

TEST(FileTable, AFailingCloseStillClosesTheOthers) {
  Table t;
  t.fs.write = {.at_call = 1, .error = ENOSPC};
  t.table.OpenForOutput("FIRST.TXT", 11).Put("first");
  t.table.OpenForOutput("SECOND.TXT", 12).Put("second");
  t.table.Printer().Put("p");
  try {
    t.table.ResetFiles();
    FAIL() << "the failure was not reported";
  } catch (const DeviceError& e) {
    EXPECT_EQ(e.Message(), "Disk full");
    EXPECT_EQ(e.Statement(), 11);  // the statement that opened the failing file
  }
  EXPECT_EQ(t.dir.Read("SECOND.TXT"), "second");
  EXPECT_EQ(t.fs.open_handles, 0);
  EXPECT_EQ(t.port.closes, 1);
  EXPECT_EQ(t.fs.syncs, 1);  // the disk buffers are written out all the same
}

TEST(FileTable, ResetFilesReportsAFailedWriteOut) {
  Table t;
  t.fs.sync = {.at_call = 1, .error = EIO};
  try {
    t.table.ResetFiles();
    FAIL() << "the failure was not reported";
  } catch (const DeviceError& e) {
    EXPECT_EQ(e.Message(), "Device I/O error");
    EXPECT_EQ(e.Statement(), statement::kSync);
  }
}

}  // namespace
}  // namespace dyelist
