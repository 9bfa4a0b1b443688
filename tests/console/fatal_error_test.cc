/*
 * Drives a rigged program into device failures, stop requests and printer closes, and checks what
 * the user and the disk are left with. A body run through the rig opens files under chosen
 * statement numbers; the failure or the stop ends it, and the test then reads the status, the
 * screen rows, the written bytes and the count of open handles. A run that ends in an error report
 * has status 1, while a stop request ends with a status made from the signal. Further tests check
 * the error table directly, by pairing error numbers with the use the device was put to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <regex>
#include <set>
#include <string>

#include "console/device_errors.hh"
#include "console/error_report.hh"
#include "console/statements.hh"
#include "fatal_error_rig.hh"
#include "support/fake_devices.hh"
#include "support/screen_text.hh"

namespace dyelist {
namespace {

using testing::TestRig;
using testing::Text;
using testing::TextIs;
using namespace testing::report;

// Each body fails at statement 10, so a report that named another statement would not match. The
// NUL case passes a length of 8 (six characters, the NUL and the x), because a plain literal would
// end at the NUL and name WC.ASC itself, which an open for output could then overwrite.
TEST(FatalError, FailuresOfOpeningReadingAndWriting) {
  // Static, so that the captureless lambdas below can use it; a capture would stop them from
  // converting to the plain function pointers in FailureCase. Its 300 characters exceed the 255
  // that common file systems allow for a name.
  static const std::string kLongName(300, 'n');
  const FailureCase cases[] = {
      {"missing file", WithSource, [](Program& p) { p.con.OpenForInput("NOPE.ASC", 10); },
       "File not found"},
      {"missing directory, input", WithSource,
       [](Program& p) { p.con.OpenForInput("nodir/WC.ASC", 10); }, "Path not found"},
      {"missing directory, output", WithSource,
       [](Program& p) { p.con.OpenForOutput("nodir/OUT.ANS", 10); }, "Path not found"},
      {"a file as a directory", WithSource, [](Program& p) { p.con.OpenForInput("WC.ASC/x", 10); },
       "Path not found"},
      {"a directory, input", WithSource, [](Program& p) { p.con.OpenForInput("sub", 10); },
       "Path/File access error"},
      {"a directory, output", WithSource, [](Program& p) { p.con.OpenForOutput("sub", 10); },
       "Path/File access error"},
      {"empty name, input", WithSource, [](Program& p) { p.con.OpenForInput("", 10); },
       "Bad file name or number"},
      {"empty name, output", WithSource, [](Program& p) { p.con.OpenForOutput("", 10); },
       "Bad file name or number"},
      {"name too long, input", WithSource, [](Program& p) { p.con.OpenForInput(kLongName, 10); },
       "Bad file name"},
      {"name too long, output", WithSource, [](Program& p) { p.con.OpenForOutput(kLongName, 10); },
       "Bad file name"},
      {"name with a NUL", WithSource,
       [](Program& p) { p.con.OpenForOutput(std::string("WC.ASC\0x", 8), 10); }, "Bad file name"},
      {"the open source", WithSource,
       [](Program& p) {
         // The two opens carry different statements, and the report must name the second, 10. The
         // name is also spelt differently there, with "./" in front, so comparing the two names as
         // text would not find the clash.
         p.con.OpenForInput("WC.ASC", 9);
         p.con.OpenForOutput("./WC.ASC", 10);
       },
       "File already open"},
      {"input past end of file", [](TestRig& rig) { rig.dir.Write("EMPTY", ""); },
       [](Program& p) { p.con.OpenForInput("EMPTY", 10).ReadFileLine(); },
       "Input past end of file"},
  };
  for (const FailureCase& c : cases) {
    // A rig per case keeps the files, handles and screen of one failure out of the next; Outcome
    // reads a fixed screen row, which holds only for a fresh screen.
    TestRig rig;
    c.setup(rig);
    EXPECT_EQ(Outcome(rig, c.body), Expected(c.message, 10)) << c.name;
    EXPECT_EQ(rig.files.open_handles, 0) << c.name;
    // The case with the empty file does not create WC.ASC, hence the test for its presence. Where
    // it exists, a refused open for output must not have emptied it.
    if (rig.dir.Exists("WC.ASC")) {
      EXPECT_EQ(rig.dir.Read("WC.ASC"), "source\r\n") << c.name;
    }
  }
}

// Output goes to the file in blocks of 512 bytes, so the 2000 characters are enough to fill the
// third block and start its write while the body is still running.
TEST(FatalError, FullDiskKeepsWhatWasWrittenBeforeTheFailingBlock) {
  TestRig rig;
  // The third block reaches the file only in part, then the disk has no more room.
  rig.files.write = {.at_call = 3, .short_count = 100, .error_after = ENOSPC};
  std::string text;
  // The letters repeat every 26 bytes, which does not divide 512, so a block written twice,
  // skipped or shifted changes the text found in the file.
  for (int i = 0; i < 2000; ++i) text.push_back(static_cast<char>('a' + i % 26));
  EXPECT_EQ(Outcome(rig,
                    [&](Program& p) {
                      TextChannel& out = p.con.OpenForOutput("OUT.ANS", 10);
                      // One character at a time, so the failure has to surface from whichever Put
                      // fills the block, not from one large call.
                      for (char c : text) out.Put(std::string(1, c));
                    }),
            Expected("Disk full", 10));
  // Two whole blocks make 1024 bytes and the short write adds 100, so the file holds the first
  // 1124 characters. Closing after the failure must neither add to them nor take any away.
  EXPECT_EQ(rig.dir.Read("OUT.ANS"), text.substr(0, 1024 + 100));
  EXPECT_EQ(rig.files.open_handles, 0);
}

// The failure at statement 11 concerns none of the files already open, yet the end of the run has
// to complete those too. The pending line is 9 bytes with its CR LF, far below a block, so it
// reaches the disk only if the block is written out on the way.
TEST(FatalError, ReportCompletesTheOtherFiles) {
  TestRig rig;
  rig.dir.Write("WC.ASC", "a\r\n");
  EXPECT_EQ(Outcome(rig,
                    [](Program& p) {
                      p.con.OpenForInput("WC.ASC", 9);
                      p.con.OpenForOutput("OUT.ANS", 10).PutLine("pending");
                      p.con.Printer().Put("printed");
                      p.con.OpenForInput("MISSING", 11);
                    }),
            Expected("File not found", 11));
  EXPECT_EQ(rig.dir.Read("OUT.ANS"), "pending\r\n");
  EXPECT_EQ(rig.printer.bytes, "printed");
  // Exactly one close: a second would mean that two steps of the ending both took the printer as
  // theirs to close.
  EXPECT_EQ(rig.printer.closes, 1);
  EXPECT_EQ(rig.files.open_handles, 0);
}

// Setting the stop reason does not itself interrupt the body. The run goes on until an operation
// has to deal with a block, and there it unwinds; what was accepted before that point is still
// written, and the text that met the stop is left out whole.
TEST(FatalError, StopRequestUnwindsAndCompletesTheFiles) {
  struct Case {
    const char* name;
    void (*write)(TestRig&, TextChannel&);
    // The exact content of OUT.ANS after the run, followed by the sizes of the writes that put it
    // there. The sizes catch a block written in pieces or offered once too often, which the
    // content alone would not show.
    std::string file;
    std::vector<std::size_t> write_sizes;
  } cases[] = {
      {"before a text that would fill a block",
       [](TestRig& rig, TextChannel& out) {
         // Of these 700 bytes, 512 go out at once and 188 stay in the block. "short" brings them
         // to 193, the size of the last write, and 193 + 700 would pass 512, so the run stops
         // there.
         out.Put(std::string(700, 'o'));
         rig.stop.reason = SIGTERM;
         out.Put("short");                // no block to write: goes on
         out.Put(std::string(700, 'p'));  // would fill a block: the run stops before it
       },
       std::string(700, 'o') + "short",
       {512, 193}},
      {"before a line built in the block that it would fill",
       [](TestRig& rig, TextChannel& out) {
         out.Put(std::string(700, 'o'));
         rig.stop.reason = SIGTERM;
         out.Put("short");
         // Same arithmetic by the other route: 193 bytes are waiting and 400 more would pass 512.
         // Room is still handed out after the stop request; it is PutLineInRoom that has to notice
         // it, and none of the 400 bytes may reach the file.
         char* const room = out.LineRoom(400);
         ASSERT_NE(room, nullptr);
         std::memset(room, 'p', 400);
         out.PutLineInRoom(400);
       },
       std::string(700, 'o') + "short",
       {512, 193}},
      {"in a write that a signal interrupts",
       [](TestRig& rig, TextChannel& out) {
         rig.files.write = {.at_call = 1, .error = EINTR};
         // The reason is set from inside the failing write, as a real signal would arrive, so the
         // request does not exist yet when PutLine begins.
         rig.files.during_write_fault = [&rig] { rig.stop.reason = SIGTERM; };
         // 510 characters and the CR LF make 512. The two writes of 512 against a file of 512
         // bytes show the interrupted block being offered again and stored once. "more" is missing
         // from the file, so the run ended before taking it in.
         out.PutLine(std::string(510, 'o'));  // fills the block: it goes out, and is interrupted
         out.Put("more");
       },
       std::string(510, 'o') + "\r\n",
       {512, 512}},
  };
  for (const Case& c : cases) {
    TestRig rig;
    rig.dir.Write("WC.ASC", std::string(2000, 's'));
    const std::optional<int> status = rig.Run([&rig, &c](Program& p) {
      InputFile& in = p.con.OpenForInput("WC.ASC", 9);
      c.write(rig, p.con.OpenForOutput("OUT.ANS", 10));
      in.ReadFileLine();
    });
    // The shell's convention for death by a signal: SIGTERM is 15, so the status is 143.
    EXPECT_EQ(status, 128 + SIGTERM) << c.name;
    EXPECT_EQ(rig.dir.Read("OUT.ANS"), c.file) << c.name;
    EXPECT_EQ(rig.files.write_sizes, c.write_sizes) << c.name;
    EXPECT_EQ(rig.files.open_handles, 0) << c.name;
  }
}

// "abc" leaves the cursor in the middle of row 5, so the report must first move to a new row. It
// then takes row 6, leaves row 7 blank, asks for the key on row 8 and ends at the start of row 9,
// in the colours the program had set.
TEST(ErrorReport, TextAndLayoutOnTheScreen) {
  TestRig rig;
  rig.con.SetColour(14, 1);
  rig.con.MoveCursor(5, 10);
  rig.con.Put("abc");
  rig.terminal.Type("x");       // typed before the report: discarded
  rig.terminal.TypeLater("k");  // the key that returns to the system
  EXPECT_EQ(rig.Run([](Program& p) { p.con.OpenForInput("MISSING.ASC", 1234); }), 1);
  const Screen& s = rig.con.screen();
  // Written out in full, address included, because the other tests build their expected line with
  // ReportLine; the comparison below ties that helper to a fixed text.
  const std::string line = "File not found in line 1234 of module DYELIST! at address 1C4F:A850";
  EXPECT_EQ(ReportLine("File not found", 1234), line);
  EXPECT_TRUE(TextIs(s, 5, 10, "abc", 14, 1));
  EXPECT_TRUE(TextIs(s, 6, 1, line, 14, 1));
  // The line is 67 characters long, so columns 68 to 80 must stay blank in colours 7 on 0: the
  // report colours its text, not the rest of the row.
  EXPECT_TRUE(testing::CellsAre(s, 6, static_cast<int>(line.size()) + 1, 80, ' ', 7, 0));
  EXPECT_EQ(Row(s, 7), "");
  EXPECT_TRUE(TextIs(s, 8, 1, "Hit any key to return to system", 14, 1));
  EXPECT_EQ(Row(s, 8), "Hit any key to return to system");  // the key is not shown
  EXPECT_EQ(s.CursorRow(), 9);
  EXPECT_EQ(s.Column(), 1);
  // Both keys are gone: "x" thrown away before the wait, "k" taken by it. The slept time shows
  // that the pause between the two took place.
  EXPECT_EQ(rig.terminal.KeysLeft(), 0u);
  EXPECT_GT(rig.clock.slept, 0.0);
}

TEST(ErrorReport, WaitsForAKeyTypedAfterThePause) {
  TestRig rig;
  rig.terminal.Type("x");  // type-ahead only: the report goes on waiting
  // No status means that the run did not end: with "x" discarded, the script has no key left to
  // satisfy the wait. A report that accepted type-ahead would return 1 here.
  EXPECT_EQ(rig.Run([](Program& p) { p.con.OpenForInput("MISSING.ASC", 1); }), std::nullopt);
  EXPECT_EQ(Row(rig.con.screen(), 4), "Hit any key to return to system");
}

TEST(ErrorReport, RedirectedConsoleSkipsTheKeyWait) {
  TestRig rig;
  rig.terminal.redirected = true;
  rig.terminal.Type("x");
  EXPECT_EQ(rig.Run([](Program& p) { p.con.OpenForInput("MISSING.ASC", 1234); }), 1);
  const Screen& s = rig.con.screen();
  EXPECT_EQ(Row(s, 2), ReportLine("File not found", 1234));
  EXPECT_EQ(Row(s, 3), "");
  EXPECT_EQ(Row(s, 4), "");
  EXPECT_EQ(s.CursorRow(), 3);
  // The "x" is still unread, so a redirected run neither waits for input nor discards it.
  EXPECT_EQ(rig.terminal.KeysLeft(), 1u);
}

TEST(ErrorReport, AddressIsStableAndDistinct) {
  const std::regex form("[0-9A-F]{4}:[0-9A-F]{4}");
  std::set<std::string> seen;
  // 70000 goes beyond the 65536 values of four hexadecimal digits, so the addresses can stay
  // distinct only if both halves of them take part.
  for (int statement = 0; statement < 70000; ++statement) {
    const std::string address = ErrorAddress(statement);
    ASSERT_TRUE(std::regex_match(address, form)) << address;
    seen.insert(address);
  }
  EXPECT_EQ(seen.size(), 70000u);
  EXPECT_EQ(ErrorAddress(1234), "1C4F:A850");
}

TEST(ErrorReport, EachStatementStandsForOneOperation) {
  // A set drops duplicates, so a number given to two operations makes it smaller than the list.
  const std::set<int> distinct(statement::kAll.begin(), statement::kAll.end());
  EXPECT_EQ(distinct.size(), statement::kAll.size());
  // The numbers the report shows, as a user may have noted them down.
  EXPECT_EQ(distinct, (std::set<int>{310, 340, 350, 1020, 1210, 3510}));
}

TEST(DeviceErrors, TableMessages) {
  // Each row of the table, and the uses that give one error number different messages.
  struct Case {
    int error;
    DeviceUse use;
    std::string_view message;
  } cases[] = {
      {ENOENT, DeviceUse::kOpenInput, "File not found"},
      {ENOENT, DeviceUse::kOpenOutput, "Path not found"},
      {ENOTDIR, DeviceUse::kOpenInput, "Path not found"},
      {ELOOP, DeviceUse::kOpenOutput, "Path not found"},
      {EACCES, DeviceUse::kOpenOutput, "Path/File access error"},
      {EPERM, DeviceUse::kDiskTransfer, "Path/File access error"},
      {EISDIR, DeviceUse::kOpenOutput, "Path/File access error"},
      {ENAMETOOLONG, DeviceUse::kOpenInput, "Bad file name"},
      {EINVAL, DeviceUse::kOpenOutput, "Bad file name"},
      {EILSEQ, DeviceUse::kOpenOutput, "Bad file name"},
      {EMFILE, DeviceUse::kOpenInput, "Too many files"},
      {ENFILE, DeviceUse::kOpenOutput, "Too many files"},
      {ENOSPC, DeviceUse::kDiskTransfer, "Disk full"},
      {ENOSPC, DeviceUse::kOpenOutput, "Disk full"},
      {kErrorQuotaExceeded, DeviceUse::kDiskTransfer, "Disk full"},
      {EFBIG, DeviceUse::kDiskTransfer, "Disk full"},
      {EROFS, DeviceUse::kOpenOutput, "Permission denied"},
      {ETXTBSY, DeviceUse::kOpenOutput, "Permission denied"},
      {EBUSY, DeviceUse::kOpenOutput, "Permission denied"},
      {EWOULDBLOCK, DeviceUse::kDiskTransfer, "Permission denied"},
      {kErrorNoMedium, DeviceUse::kOpenInput, "Disk not ready"},
      {kErrorUnknownMedium, DeviceUse::kDiskTransfer, "Disk-media error"},
      {EIO, DeviceUse::kDiskTransfer, "Device I/O error"},
      {EIO, DeviceUse::kSync, "Device I/O error"},
      {EPROTO, DeviceUse::kDiskTransfer, "Device I/O error"},
      {EPROTO, DeviceUse::kOpenOutput, "Path/File access error"},
      {ENOENT, DeviceUse::kPrinter, "Device unavailable"},
      {ENXIO, DeviceUse::kPrinter, "Device unavailable"},
      {ENODEV, DeviceUse::kPrinter, "Device unavailable"},
      {ENOTDIR, DeviceUse::kPrinter, "Device unavailable"},
      {EISDIR, DeviceUse::kPrinter, "Device unavailable"},
      {ETIMEDOUT, DeviceUse::kPrinter, "Device timeout"},
      {ENOSPC, DeviceUse::kPrinter, "Out of paper"},
      {EIO, DeviceUse::kPrinter, "Device fault"},
      {EACCES, DeviceUse::kPrinter, "Permission denied"},
      {EPERM, DeviceUse::kPrinter, "Permission denied"},
      {EBUSY, DeviceUse::kPrinter, "Permission denied"},
      {EPROTO, DeviceUse::kPrinter, "Device I/O error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceErrorMessage(c.error, c.use), c.message) << c.error;
  }
  // A row added to the table gets its case here too.
  for (const DeviceErrorRow& row : DeviceErrorTable()) {
    // The uses of a row are a bit mask, and one case that shares the error number and at least one
    // of those bits is enough to cover the row.
    EXPECT_TRUE(std::ranges::any_of(cases,
                                    [&](const Case& c) {
                                      return c.error == row.error &&
                                             (row.uses & static_cast<unsigned>(c.use)) != 0;
                                    }))
        << "no case for error " << row.error << ", " << row.message;
  }
}

// Guards the wording itself: a misspelt message in the table is not in this set, even if a case
// above repeats the same mistake.
TEST(DeviceErrors, EveryMessageIsOneOfTheSystems) {
  const std::set<std::string_view> known = {
      "File not found",   "Path not found",   "Permission denied", "Path/File access error",
      "Bad file name",    "Too many files",   "Disk full",         "Disk not ready",
      "Disk-media error", "Device I/O error", "Device timeout",    "Device unavailable",
      "Out of paper",     "Device fault",
  };
  for (const DeviceErrorRow& row : DeviceErrorTable()) {
    EXPECT_TRUE(known.contains(row.message)) << row.message;
  }
  for (DeviceUse use : {DeviceUse::kOpenInput, DeviceUse::kOpenOutput, DeviceUse::kDiskTransfer,
                        DeviceUse::kPrinter, DeviceUse::kSync}) {
    EXPECT_TRUE(known.contains(FallbackMessage(use)));
  }
}

// Both opens use statement 10, so the expected line is the same whichever file the fault strikes.
// The faults count calls from 1, and the second close is the last of the two files.
TEST(DeviceErrors, InjectedDiskFaultsReachTheReport) {
  struct Case {
    const char* name;
    void (*fault)(TestRig&);
    const char* message;
  } cases[] = {
      {"drive not ready",
       [](TestRig& r) { r.files.open_for_reading = {.at_call = 1, .error = kErrorNoMedium}; },
       "Disk not ready"},
      {"unknown medium",
       [](TestRig& r) { r.files.read = {.at_call = 1, .error = kErrorUnknownMedium}; },
       "Disk-media error"},
      {"write-protected",
       [](TestRig& r) { r.files.open_for_writing = {.at_call = 1, .error = EROFS}; },
       "Permission denied"},
      {"locked", [](TestRig& r) { r.files.open_for_writing = {.at_call = 1, .error = ETXTBSY}; },
       "Permission denied"},
      {"write refused", [](TestRig& r) { r.files.write = {.at_call = 1, .error = EIO}; },
       "Device I/O error"},
      {"close fails", [](TestRig& r) { r.files.close = {.at_call = 2, .error = EIO}; },
       "Device I/O error"},
  };
  for (const Case& c : cases) {
    TestRig rig;
    rig.dir.Write("WC.ASC", "line\r\n");
    c.fault(rig);
    EXPECT_EQ(Outcome(rig,
                      [](Program& p) {
                        p.con.OpenForInput("WC.ASC", 10).ReadFileLine();
                        // With its CR LF this is 3 bytes, less than a block, so an injected write
                        // fault shows only when CloseAllFiles writes the block out.
                        p.con.OpenForOutput("OUT.ANS", 10).PutLine("x");
                        p.con.CloseAllFiles();
                      }),
              Expected(c.message, 10))
        << c.name;
    // Holds for the failing close as well: its handle must not stay counted as open.
    EXPECT_EQ(rig.files.open_handles, 0) << c.name;
  }
}

// A spooler's command may write to the terminal while the printer is open (an ssh asking for a
// password): once the printer is closed, the screen is drawn whole again, changed or not.
TEST(Printer, ClosingItDrawsTheScreenAgain) {
  const struct {
    const char* name;
    bool print;
    void (*close)(Console&);
    int frames_after;  // frames drawn by the Flush after the close
  } cases[] = {
      {"CloseAllFiles after printing", true, [](Console& con) { con.CloseAllFiles(); }, 1},
      {"ResetFiles after printing", true, [](Console& con) { con.ResetFiles(); }, 1},
      {"no printing, nothing to draw", false, [](Console& con) { con.CloseAllFiles(); }, 0},
  };
  for (const auto& c : cases) {
    TestRig rig;
    rig.con.Flush();
    if (c.print) rig.con.Printer().PutLine("LETTER");
    // Draws whatever is outstanding before the count is taken, so a frame counted afterwards can
    // come only from the close.
    rig.con.Flush();
    const int frames = rig.terminal.frames;
    c.close(rig.con);
    rig.con.Flush();
    EXPECT_EQ(rig.terminal.frames - frames, c.frames_after) << c.name;
  }
}

}  // namespace
}  // namespace dyelist
