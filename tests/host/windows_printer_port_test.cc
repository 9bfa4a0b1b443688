// The Windows printer ports: a file, a device that takes nothing, a printer the spooler does not
// know, and a command, whose tree is ended when it outlives the limit.

#include "host/windows_printer_port.hh"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "console/printer_channel.hh"
#include "console/program_exit.hh"
#include "host/windows_text.hh"
#include "support/fake_files.hh"
#include "support/temp_dir.hh"

namespace dyelist {
namespace {

using namespace std::chrono_literals;
using testing::FailureOf;
using testing::TempDir;

// A path as cmd takes it: backslashes only.
std::string Backslashed(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

const std::string kSink = Backslashed(DYELIST_PRINTER_SINK);

// Every byte a printer line may hold, LF alone and Ctrl+Z among them.
std::string AllBytes() {
  std::string bytes;
  for (int i = 1; i < 256; ++i) {
    if (i != '\r') bytes.push_back(static_cast<char>(i));
  }
  return bytes;
}

TEST(WindowsPrinterPort, AFileAndACommandGetEveryByteUnchanged) {
  ConsoleStop stop;
  TempDir dir;
  const std::string text = AllBytes();
  // What the channel sends for the text: its bytes, broken after every 80th from 32 up.
  std::string sent;
  {
    testing::CapturingPrinterPort capture;
    PrinterChannel printer(capture, 9);
    printer.PutLine(text);
    printer.Close();
    sent = capture.bytes;
  }
  for (const std::string& setting :
       {Backslashed(dir.Path("LETTER.PRN")),
        "|\"" + kSink + "\" \"" + Backslashed(dir.Path("SPOOLED")) + "\""}) {
    auto port = MakePrinterPort(setting, stop, 5000ms);
    PrinterChannel printer(*port, 9);
    printer.PutLine(text);
    EXPECT_EQ(printer.Close(), std::nullopt) << setting;
  }
  EXPECT_EQ(dir.Read("LETTER.PRN"), sent);
  EXPECT_EQ(dir.Read("SPOOLED"), sent);
}

// A port that takes a few bytes and then nothing: a pipe whose server never reads.
struct StuckDevice {
  explicit StuckDevice(const wchar_t* tag)
      : name(L"\\\\.\\pipe\\dyelist-" + std::wstring(tag) + L"-" +
             std::to_wstring(GetCurrentProcessId())),
        server(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                64, 64, 0, nullptr)) {}
  ~StuckDevice() { CloseHandle(server); }
  std::string Name() const { return Utf8FromWide(name); }

  std::wstring name;
  HANDLE server;
};

TEST(WindowsPrinterPort, ADeviceThatTakesNothingTimesOutAndAStopEndsTheWait) {
  ConsoleStop stop;
  {
    StuckDevice device(L"timeout");
    ASSERT_NE(device.server, INVALID_HANDLE_VALUE);
    auto port = MakePrinterPort(device.Name(), stop, 300ms);
    PrinterChannel printer(*port, 9);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FailureOf([&] {
                for (;;) printer.PutLine(std::string(70, 'x'));
              }),
              "Device timeout");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  }
  {
    StuckDevice device(L"stopped");
    ASSERT_NE(device.server, INVALID_HANDLE_VALUE);
    auto port = MakePrinterPort(device.Name(), stop, 60000ms);
    PrinterChannel printer(*port, 9);
    std::thread stopper([&stop] {
      std::this_thread::sleep_for(200ms);
      stop.Request(SIGINT);
    });
    EXPECT_THROW(
        {
          for (;;) printer.PutLine(std::string(70, 'x'));
        },
        ProgramExit);
    stopper.join();
  }
}

TEST(WindowsPrinterPort, FailuresAreTheMessagesOfLinux) {
  ConsoleStop stop;
  TempDir dir;
  const struct {
    std::string setting;
    const char* message;
  } cases[] = {
      {"No Such Printer Anywhere", "Device unavailable"},
      {"\\\\.\\pipe\\dyelist-no-such-port", "Device unavailable"},
      {Backslashed(dir.Path("nowhere\\LETTER.PRN")), "Device unavailable"},
      {"|exit 3", "Device fault"},
      {"|no-such-command-anywhere", "Device unavailable"},
  };
  for (const auto& c : cases) {
    auto port = MakePrinterPort(c.setting, stop, 5000ms);
    PrinterChannel printer(*port, 9);
    EXPECT_EQ(FailureOf([&] {
                printer.PutLine("Dear Sir");
                if (const auto error = printer.Close()) throw *error;
              }),
              c.message)
        << c.setting;
  }
}

TEST(WindowsPrinterPort, ACommandStillBusyAfterTheLimitIsEndedWithItsTree) {
  ConsoleStop stop;
  TempDir dir;
  const std::string pid_file = Backslashed(dir.Path("pid"));
  auto port = MakePrinterPort("|\"" + kSink + "\" --hang \"" + pid_file + "\"", stop, 500ms);
  PrinterChannel printer(*port, 9);
  printer.PutLine("Dear Sir");
  const auto error = printer.Close();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Message(), "Device timeout");
  const DWORD pid = static_cast<DWORD>(std::stoul("0" + dir.Read("pid")));
  ASSERT_NE(pid, 0U);
  // The sink, a child of cmd, is gone too.
  HANDLE sink = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (sink != nullptr) {
    EXPECT_EQ(WaitForSingleObject(sink, 5000), WAIT_OBJECT_0);
    CloseHandle(sink);
  }
}

}  // namespace
}  // namespace dyelist
