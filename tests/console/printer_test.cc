/*
 * Checks which bytes a printer port receives for given print calls, and how port failures come
 * back as messages. The first test sends a table of calls through a file table's printer and
 * compares the captured bytes; the other two put a PrinterChannel directly on a capturing port, so
 * that they can count opens and inject errors. The column carried from one call to the next
 * decides where line ends and tab spaces appear in the expected strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/files.hh"
#include "console/printer_channel.hh"
#include "support/fake_files.hh"

namespace dyelist {
namespace {

using testing::CapturingPrinterPort;
using testing::FailureOf;

const std::string kCrLf = "\r\n";

// The ports of these tests are not stopped.
const NeverStop never;

std::string Repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}

TEST(PrinterChannel, LineRules) {
  struct Case {
    const char* name;
    void (*print)(TextChannel&);
    std::string bytes;
  } cases[] = {
      {"80 bytes break by themselves, then the line end",
       [](TextChannel& p) { p.PutLine(Repeat('x', 80)); }, Repeat('x', 80) + kCrLf + kCrLf},
      {"49 bytes at column 33 start a new line",
       [](TextChannel& p) {
         // 32 bytes leave the column at 33, with 48 places left; 49 bytes do not fit, so the line
         // end comes before the whole text and does not split it.
         p.Put(Repeat('a', 32));
         p.Put(Repeat('b', 49));
       },
       Repeat('a', 32) + kCrLf + Repeat('b', 49)},
      {"48 bytes at column 33 end in column 80",
       [](TextChannel& p) {
         p.Put(Repeat('a', 32));
         p.Put(Repeat('b', 48));
       },
       Repeat('a', 32) + Repeat('b', 48) + kCrLf},
      {"a long text breaks after every 80th byte", [](TextChannel& p) { p.Put(Repeat('c', 170)); },
       Repeat('c', 80) + kCrLf + Repeat('c', 80) + kCrLf + Repeat('c', 10)},
      {"TabTo 33 at column 51",
       [](TextChannel& p) {
         // 50 bytes leave the column at 51, already past 33, so the tab needs a new line before
         // its 32 spaces.
         p.Put(Repeat('a', 50));
         p.TabTo(33);
       },
       Repeat('a', 50) + kCrLf + Repeat(' ', 32)},
      {"TabTo counts modulo 80", [](TextChannel& p) { p.TabTo(113); }, Repeat(' ', 32)},
      {"TabTo 80 stops short of the break",
       [](TextChannel& p) {
         p.TabTo(80);
         p.Put("z");
       },
       Repeat(' ', 79) + "z" + kCrLf},
      {"a CR brings its LF, never two", [](TextChannel& p) { p.Put("a\rb\r\nc\n\nd"); },
       "a\r\nb\r\nc\n\nd"},
      {"LF after the automatic break is not doubled",
       [](TextChannel& p) { p.Put(Repeat('x', 80) + "\ny"); }, Repeat('x', 80) + kCrLf + "y"},
      {"backspace lowers the column",
       [](TextChannel& p) {
         // The column is 4 after "abc" and 2 after the backspaces, so TabTo(4) sends two spaces.
         p.Put("abc\b\b");
         p.TabTo(4);
       },
       "abc\b\b  "},
      {"backspace stops at column 1",
       [](TextChannel& p) {
         // The column stays at 1 through both backspaces; "a" makes it 2 and the tab adds one
         // space.
         p.Put("\b\ba");
         p.TabTo(3);
       },
       "\b\ba "},
      {"other control bytes pass and do not count",
       [](TextChannel& p) {
         // The literal is split because E is a hex digit and would otherwise join the escape
         // before it. E alone counts, so the tab starts from column 2.
         p.Put(
             "\x1b"
             "E\x0c");
         p.TabTo(4);
       },
       "\x1b"
       "E\x0c  "},
  };
  for (const Case& c : cases) {
    testing::FileTableRig rig;
    c.print(rig.table.Printer());
    // The comparison follows the close, so a byte added by closing would show.
    rig.table.CloseAllFiles();
    EXPECT_EQ(rig.port.bytes, c.bytes) << c.name;
  }
}

TEST(PrinterChannel, OpensAtTheFirstByteAndClosingSendsNothing) {
  CapturingPrinterPort port;
  PrinterChannel printer(port, 9);
  // Neither an empty text nor a tab to the current column yields a byte, so the port stays
  // unopened.
  printer.Put("");
  printer.TabTo(1);
  EXPECT_EQ(port.opens, 0);
  printer.Put("ab");
  EXPECT_EQ(port.opens, 1);
  EXPECT_EQ(printer.Close(), std::nullopt);
  EXPECT_EQ(port.bytes, "ab");
  // It opens again at the next byte, at the start of a line.
  EXPECT_EQ(printer.Column(), 1);
  printer.Put("c");
  EXPECT_EQ(port.opens, 2);
  EXPECT_EQ(port.bytes, "abc");
}

TEST(PrinterChannel, FailuresKeepWhatWasPrintedAndLetThePortGo) {
  struct Case {
    const char* name;
    // Zero lets the open succeed; the table then makes the write fail after three bytes, hence
    // "hel" below.
    int open_error;
    std::size_t fail_at;
    int write_error;
    std::string message;
  } cases[] = {
      {"no device", ENOENT, SIZE_MAX, 0, "Device unavailable"},
      {"no such unit", ENXIO, SIZE_MAX, 0, "Device unavailable"},
      {"not allowed", EACCES, SIZE_MAX, 0, "Permission denied"},
      {"off line", 0, 3, ETIMEDOUT, "Device timeout"},
      {"paper out", 0, 3, ENOSPC, "Out of paper"},
      {"printer error", 0, 3, EIO, "Device fault"},
      {"unplugged", 0, 3, ENODEV, "Device unavailable"},
      {"anything else", 0, 3, EPROTO, "Device I/O error"},
  };
  for (const Case& c : cases) {
    CapturingPrinterPort port;
    port.open_error = c.open_error;
    port.fail_at_byte = c.fail_at;
    port.write_error = c.write_error;
    PrinterChannel printer(port, 9);
    EXPECT_EQ(FailureOf([&] { printer.PutLine("hello"); }), c.message) << c.name;
    EXPECT_EQ(port.bytes, c.open_error == 0 ? "hel" : "") << c.name;
    EXPECT_FALSE(port.open) << c.name;
    // Nothing more to report at the end.
    EXPECT_EQ(printer.Close(), std::nullopt) << c.name;
  }
}

}  // namespace
}  // namespace dyelist
