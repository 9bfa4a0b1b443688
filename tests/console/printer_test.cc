#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "console/files.hh"
#include "console/printer_channel.hh"
#include "host/posix_printer_port.hh"
#include "support/fake_files.hh"
#include "support/printer_pty.hh"
#include "support/temp_dir.hh"

namespace dyelist {
namespace {

using namespace std::chrono_literals;
using testing::CapturingPrinterPort;
using testing::FailureOf;
using testing::TempDir;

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
         p.Put("abc\b\b");
         p.TabTo(4);
       },
       "abc\b\b  "},
      {"backspace stops at column 1",
       [](TextChannel& p) {
         p.Put("\b\ba");
         p.TabTo(3);
       },
       "\b\ba "},
      {"other control bytes pass and do not count",
       [](TextChannel& p) {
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
    rig.table.CloseAllFiles();
    EXPECT_EQ(rig.port.bytes, c.bytes) << c.name;
  }
}

TEST(PrinterChannel, OpensAtTheFirstByteAndClosingSendsNothing) {
  CapturingPrinterPort port;
  PrinterChannel printer(port, 9);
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

using testing::PrinterPty;

TEST(PrinterPort, CharacterDeviceGetsEveryByteUnchanged) {
  PrinterPty pty;
  ASSERT_GE(pty.slave, 0);
  auto port = MakePrinterPort(pty.slave_path, never, 2000ms);
  PrinterChannel printer(*port, 9);
  // LF alone, flow-control and interrupt characters, DEL and 255: a terminal line in its
  // usual mode would change or swallow some of them.
  const std::string text = "a\nb\x11\x13\x03\x1a\x7f\xff";
  printer.PutLine(text);
  EXPECT_EQ(pty.ReadAtMaster(text.size() + 2), text + kCrLf);
  EXPECT_EQ(printer.Close(), std::nullopt);
  // The line's own settings come back at close.
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave, &after), 0);
  EXPECT_NE(after.c_oflag & OPOST, 0u);
}

TEST(PrinterPort, DeviceThatTakesNothingTimesOut) {
  PrinterPty pty;
  ASSERT_GE(pty.slave, 0);
  auto port = MakePrinterPort(pty.slave_path, never, 300ms);
  PrinterChannel printer(*port, 9);
  const auto start = std::chrono::steady_clock::now();
  // The master is never read, so the line fills up and stops taking bytes.
  EXPECT_EQ(FailureOf([&] {
              for (;;) printer.PutLine(Repeat('x', 70));
            }),
            "Device timeout");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_FALSE(printer.IsOpen());
}

TEST(PrinterPort, SpoolerGetsTheBytes) {
  TempDir dir;
  auto port = MakePrinterPort("|cat > '" + dir.Path("spooled") + "'", never, 5000ms);
  PrinterChannel printer(*port, 9);
  printer.PutLine("first \xdb");
  printer.Put(Repeat('y', 100000));
  EXPECT_EQ(printer.Close(), std::nullopt);
  EXPECT_EQ(
      dir.Read("spooled"), "first \xdb" + kCrLf + [] {
        std::string s;
        for (int i = 0; i < 1250; ++i) s += Repeat('y', 80) + kCrLf;
        return s;
      }());
}

TEST(PrinterPort, FailingSpoolersAreFailures) {
  struct Case {
    const char* name;
    const char* setting;
    std::string message;
  } cases[] = {
      {"spooler fails", "|exit 3", "Device fault"},
      {"spooler fails without reading", "|exec 0<&-; sleep 0.2; exit 3", "Device fault"},
      {"spooler stops reading", "|exec 0<&-; sleep 0.2", "Device I/O error"},
      {"spooler killed", "|kill -9 $$", "Device fault"},
      {"no such command", "|no-such-spooler-for-dyelist", "Device unavailable"},
      {"no such device", "/dev/no-such-printer", "Device unavailable"},
      {"not a character device", "/etc/hostname", "Device unavailable"},
      {"a directory", "/tmp", "Device unavailable"},
  };
  for (const Case& c : cases) {
    auto port = MakePrinterPort(c.setting, never, 5000ms);
    PrinterChannel printer(*port, 9);
    std::string message = FailureOf([&] { printer.PutLine("letter"); });
    if (message.empty()) {
      std::optional<DeviceError> closing = printer.Close();
      if (closing) message = closing->Message();
    }
    EXPECT_EQ(message, c.message) << c.name;
  }
}

TEST(PrinterPort, SpoolerThatTakesNothingTimesOutAndIsStopped) {
  auto port = MakePrinterPort("|sleep 30", never, 300ms);
  PrinterChannel printer(*port, 9);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FailureOf([&] {
              for (;;) printer.Put(Repeat('x', 80));
            }),
            "Device timeout");
  EXPECT_EQ(printer.Close(), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(PrinterPort, SpoolerStillBusyAfterTheLimitIsEndedAndReaped) {
  // It takes the letter, then goes on running long after its input has closed.
  TempDir dir;
  const std::string pid_file = dir.Path("pid");
  auto port = MakePrinterPort("|echo $$ > '" + pid_file + "'; cat > /dev/null; exec sleep 30",
                              never, 300ms);
  PrinterChannel printer(*port, 9);
  printer.PutLine("the letter");
  const auto start = std::chrono::steady_clock::now();
  const std::optional<DeviceError> closing = printer.Close();
  ASSERT_TRUE(closing.has_value());
  EXPECT_EQ(closing->Message(), "Device timeout");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  const pid_t spooler = std::stoi(dir.Read("pid"));
  // Gone for good: not running, and not left as a zombie that nobody waits for.
  EXPECT_EQ(::kill(spooler, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace dyelist
