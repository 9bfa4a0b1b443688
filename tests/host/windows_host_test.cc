// The Windows host layer's own parts: names in UTF-16, the error table, the stop request and the
// clock, and the UTF-16 command line of the real program.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <csignal>
#include <set>
#include <string>
#include <thread>

#include "console/device_errors.hh"
#include "console/program_exit.hh"
#include "host/batch_host.hh"
#include "host/windows_clock.hh"
#include "host/windows_errors.hh"
#include "host/windows_file_system.hh"
#include "host/windows_stop.hh"
#include "host/windows_text.hh"
#include "support/temp_dir.hh"

namespace dyelist {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

TEST(WindowsText, NamesGoBothWaysUnchanged) {
  const struct {
    std::wstring wide;
    std::string utf8;
  } cases[] = {
      {L"WC.ASC", "WC.ASC"},
      {L"\u00C9T\u00C9.BBS", "\xC3\x89T\xC3\x89.BBS"},
      {L"\u2248\u00A0x", "\xE2\x89\x88\xC2\xA0x"},
      {L"\U0001F600.ANS", "\xF0\x9F\x98\x80.ANS"},
      // A lone surrogate, which Windows allows in a name, as WTF-8.
      {std::wstring(1, static_cast<wchar_t>(0xD800)) + L"A",
       "\xED\xA0\x80"
       "A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8FromWide(c.wide), c.utf8);
    EXPECT_EQ(WideFromUtf8(c.utf8), c.wide);
  }
  // Bytes that are not UTF-8: a stray continuation, a cut sequence, an overlong form, a code
  // past U+10FFFF.
  for (const char* bad : {"\x80", "A\xC3", "\xC0\xAF", "\xF4\x90\x80\x80", "\xFF"}) {
    EXPECT_FALSE(WideFromUtf8(bad).has_value()) << bad;
  }
}

TEST(WindowsErrors, EachCodeLeadsToTheMessageLinuxGives) {
  const struct {
    DWORD code;
    DeviceUse use;
    const char* message;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, DeviceUse::kOpenInput, "File not found"},
      {ERROR_FILE_NOT_FOUND, DeviceUse::kOpenOutput, "Path not found"},
      {ERROR_PATH_NOT_FOUND, DeviceUse::kOpenInput, "Path not found"},
      {ERROR_INVALID_DRIVE, DeviceUse::kOpenOutput, "Path not found"},
      {ERROR_BAD_NETPATH, DeviceUse::kOpenInput, "Path not found"},
      {ERROR_ACCESS_DENIED, DeviceUse::kOpenOutput, "Path/File access error"},
      {ERROR_ACCESS_DENIED, DeviceUse::kDiskTransfer, "Path/File access error"},
      {ERROR_SHARING_VIOLATION, DeviceUse::kOpenOutput, "Permission denied"},
      {ERROR_LOCK_VIOLATION, DeviceUse::kDiskTransfer, "Permission denied"},
      {ERROR_WRITE_PROTECT, DeviceUse::kDiskTransfer, "Permission denied"},
      {ERROR_INVALID_NAME, DeviceUse::kOpenOutput, "Bad file name"},
      {ERROR_FILENAME_EXCED_RANGE, DeviceUse::kOpenInput, "Bad file name"},
      {ERROR_TOO_MANY_OPEN_FILES, DeviceUse::kOpenInput, "Too many files"},
      {ERROR_CANNOT_MAKE, DeviceUse::kOpenOutput, "Too many files"},
      {ERROR_DISK_FULL, DeviceUse::kDiskTransfer, "Disk full"},
      {ERROR_HANDLE_DISK_FULL, DeviceUse::kDiskTransfer, "Disk full"},
      {1295 /* ERROR_DISK_QUOTA_EXCEEDED */, DeviceUse::kDiskTransfer, "Disk full"},
      {ERROR_NOT_READY, DeviceUse::kOpenInput, "Disk not ready"},
      {ERROR_NO_MEDIA_IN_DRIVE, DeviceUse::kDiskTransfer, "Disk not ready"},
      {ERROR_UNRECOGNIZED_MEDIA, DeviceUse::kDiskTransfer, "Disk-media error"},
      {ERROR_CRC, DeviceUse::kDiskTransfer, "Device I/O error"},
      {ERROR_OUT_OF_PAPER, DeviceUse::kPrinter, "Out of paper"},
      {ERROR_SEM_TIMEOUT, DeviceUse::kPrinter, "Device timeout"},
      {ERROR_WRITE_FAULT, DeviceUse::kPrinter, "Device fault"},
      {ERROR_INVALID_PRINTER_NAME, DeviceUse::kPrinter, "Device unavailable"},
      {ERROR_FILE_NOT_FOUND, DeviceUse::kPrinter, "Device unavailable"},
      // Codes that no row names: the report's general message for what was being done.
      {ERROR_INVALID_FUNCTION, DeviceUse::kOpenInput, "Path/File access error"},
      {ERROR_INVALID_FUNCTION, DeviceUse::kDiskTransfer, "Device I/O error"},
      {9999, DeviceUse::kOpenOutput, "Path/File access error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeviceErrorMessage(ErrorNumberOfWin32(c.code), c.use), c.message) << c.code;
  }
  // Each code has one row, and no code is taken for a number that another code has.
  std::set<std::uint32_t> codes;
  for (const Win32ErrorRow& row : Win32ErrorTable()) {
    EXPECT_TRUE(codes.insert(row.code).second) << row.code;
    EXPECT_LT(row.error, kUnmappedWin32) << row.code;
  }
  EXPECT_NE(ErrorNumberOfWin32(ERROR_INVALID_FUNCTION), ErrorNumberOfWin32(9999));
}

// Requests a stop from another thread after `delay`, as the console's handler does for its
// events (Ctrl+C SIGINT, Ctrl+Break SIGBREAK, a closed console SIGTERM).
std::thread StopLater(ConsoleStop& stop, std::chrono::milliseconds delay, int reason) {
  return std::thread([&stop, delay, reason] {
    std::this_thread::sleep_for(delay);
    stop.Request(reason);
  });
}

TEST(WindowsStop, EndsAPauseAtOnceWithWindowsOwnStatus) {
  ConsoleStop stop;
  WindowsClock clock(stop);
  EXPECT_FALSE(stop.Requested());
  const auto start = std::chrono::steady_clock::now();
  std::thread stopper = StopLater(stop, std::chrono::milliseconds(100), SIGINT);
  try {
    clock.Sleep(30.0);
    ADD_FAILURE() << "the pause ran its course";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(static_cast<unsigned long>(exit.status), kStatusControlCExit);
  }
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(stop.Reason(), SIGINT);
  EXPECT_EQ(stop.Name(), "Ctrl+C");
  // The first reason stays.
  stop.Request(SIGBREAK);
  EXPECT_EQ(stop.Name(), "Ctrl+C");
}

TEST(WindowsStop, EndsAWriteBlockedOnAPipeThatNobodyReads) {
  const std::wstring pipe_name =
      L"\\\\.\\pipe\\dyelist-test-" + std::to_wstring(GetCurrentProcessId());
  HANDLE server = CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_INBOUND,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 512, 512, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  ConsoleStop stop;
  WindowsFileSystem fs(stop);
  const OpenResult pipe = fs.OpenForWriting(Utf8FromWide(pipe_name));
  ASSERT_EQ(pipe.error, 0);
  std::thread stopper = StopLater(stop, std::chrono::milliseconds(300), SIGTERM);
  // The pipe takes a little, then the writes wait for a reader that never reads.
  const std::vector<std::uint8_t> block(4096, 'x');
  TransferResult result{};
  for (int i = 0; i < 1000 && result.error == 0; ++i) result = fs.Write(pipe.handle, block);
  stopper.join();
  EXPECT_EQ(result.error, EINTR);
  EXPECT_TRUE(stop.Requested());
  EXPECT_EQ(stop.Reason(), SIGTERM);
  fs.Close(pipe.handle);
  CloseHandle(server);
}

TEST(WindowsClock, LocalTimeWithHundredths) {
  ConsoleStop stop;
  WindowsClock clock(stop);
  SYSTEMTIME before{};
  GetLocalTime(&before);
  const float seconds = clock.SecondsSinceMidnight();
  EXPECT_GE(seconds, 0.0F);
  EXPECT_LT(seconds, 86400.0F);
  const float expected =
      static_cast<float>(before.wHour * 3600 + before.wMinute * 60 + before.wSecond);
  // Within a second of the reading before it (or just past midnight).
  EXPECT_TRUE(seconds - expected < 1.5F || expected > 86398.0F) << seconds << " " << expected;
  // Hundredths: two readings apart show a fraction other than zero at some point.
  bool fraction = false;
  for (int i = 0; i < 50 && !fraction; ++i) {
    const float s = clock.SecondsSinceMidnight();
    fraction = s != static_cast<float>(static_cast<int>(s));
    clock.Sleep(0.013);
  }
  EXPECT_TRUE(fraction);
}

// Runs the real program with `command_line` in `folder`; its exit status.
DWORD RunProgram(const std::wstring& folder, const std::wstring& command_line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring line = command_line;
  const std::optional<std::wstring> binary = WideFromUtf8(DYELIST_BINARY);
  if (!binary) return 999;
  if (!CreateProcessW(binary->c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &process)) {
    return 998;
  }
  WaitForSingleObject(process.hProcess, 60000);
  DWORD status = 997;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}

TEST(WindowsProgram, TakesNamesFromItsUtf16CommandLine) {
  TempDir dir;
  const std::string sample = ReadFileBytes(DYELIST_SAMPLE_DIRECTORY);
  ASSERT_FALSE(sample.empty());
  dir.Write("MAI \xC3\xA9t\xC3\xA9.ASC", sample);
  dir.Write("WC.ASC", sample);
  const std::wstring folder = *WideFromUtf8(dir.path());
  EXPECT_EQ(RunProgram(folder, L"dyelist --wildcat REF.BBS"), 0U);
  EXPECT_EQ(RunProgram(folder,
                       L"dyelist --wildcat \"\u00C9T\u00C9 \u2248.BBS\" --source "
                       L"\"MAI \u00E9t\u00E9.ASC\""),
            0U);
  const std::string reference = dir.Read("REF.BBS");
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(dir.Read("\xC3\x89T\xC3\x89 \xE2\x89\x88.BBS"), reference);
  // A missing source named outside ASCII is reported, not mistaken for another.
  EXPECT_EQ(RunProgram(folder, L"dyelist --ansi OUT.ANS --source \u00E9T\u00C9.ASC"), 1U);
  EXPECT_FALSE(dir.Exists("OUT.ANS"));
}

TEST(WindowsProgram, ItsHelpSaysWhatStopsARunAndWhereTheLetterGoes) {
  const std::string help(HostHelp());
  for (const char* named : {"Ctrl+C", "Ctrl+Break", "0xC000013A", "Alt+0", "DYELIST_SOUND",
                            "DYELIST_PRINTER", "LPT1", "|command"}) {
    EXPECT_NE(help.find(named), std::string::npos) << named;
  }
}

}  // namespace
}  // namespace dyelist
