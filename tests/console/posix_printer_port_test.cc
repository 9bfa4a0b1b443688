// The POSIX host's printer ports: a character device and a spooler command.

#include "host/posix_printer_port.hh"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "console/printer_channel.hh"
#include "support/fake_files.hh"
#include "support/printer_pty.hh"
#include "support/temp_dir.hh"

namespace dyelist {
namespace {

using namespace std::chrono_literals;
using testing::FailureOf;
using testing::TempDir;

const std::string kCrLf = "\r\n";

std::string Repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}

const NeverStop never;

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
