#include "host/windows_printer_port.hh"

#include <windows.h>
#include <winspool.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <string>

#include "host/windows_errors.hh"
#include "host/windows_file_system.hh"
#include "host/windows_text.hh"

namespace dyelist {
namespace {

using std::chrono::milliseconds;

// How long a stopping run waits for its command to end.
constexpr milliseconds kStoppingCommandWait{1000};

// cmd's status for a command it does not know.
constexpr DWORD kCommandNotFound = 9009;

DWORD Milliseconds(milliseconds limit) {
  return static_cast<DWORD>(std::max<milliseconds::rep>(0, limit.count()));
}

// Writes one byte through a handle opened for overlapped transfers, waiting up to `limit` for
// it to be taken, and on the stop. `offset` is where a file takes it; devices ignore it.
class OverlappedWriter {
 public:
  OverlappedWriter() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~OverlappedWriter() {
    if (event_ != nullptr) CloseHandle(event_);
  }
  OverlappedWriter(const OverlappedWriter&) = delete;
  OverlappedWriter& operator=(const OverlappedWriter&) = delete;

  int Write(HANDLE handle, std::uint8_t byte, milliseconds limit, const StopRequest& stop) {
    if (event_ == nullptr) return ENOMEM;
    OVERLAPPED transfer{};
    transfer.Offset = static_cast<DWORD>(offset_);
    transfer.OffsetHigh = static_cast<DWORD>(offset_ >> 32);
    transfer.hEvent = event_;
    ResetEvent(event_);
    DWORD written = 0;
    if (!WriteFile(handle, &byte, 1, nullptr, &transfer)) {
      if (GetLastError() != ERROR_IO_PENDING) return LastError();
      if (WaitOrStop(event_, Milliseconds(limit), stop) != Woken::kHandle) {
        CancelIoEx(handle, &transfer);
        // Taken after all, in the moment between the wait and the cancel: it counts.
        if (GetOverlappedResult(handle, &transfer, &written, TRUE) && written == 1) {
          ++offset_;
          return 0;
        }
        stop.ThrowIfRequested();
        return ETIMEDOUT;
      }
    }
    if (!GetOverlappedResult(handle, &transfer, &written, TRUE)) return LastError();
    if (written != 1) return ENODEV;  // took nothing and gave no reason
    ++offset_;
    return 0;
  }

 private:
  HANDLE event_;
  std::uint64_t offset_ = 0;
};

bool IsDeviceName(const std::string& name) {
  return !ReservedDeviceName(name).empty() || name.starts_with("\\\\") || name.starts_with("//");
}

bool IsFileName(const std::string& name) {
  return name.find_first_of("\\/") != std::string::npos || (name.size() >= 2 && name[1] == ':');
}

// A device (LPT1, a printer share) or a file; or, for any other name, a printer of the spooler.
class NamedPort : public PrinterPort {
 public:
  NamedPort(std::string name, milliseconds limit, const StopRequest& stop)
      : name_(std::move(name)), limit_(limit), stop_(stop) {}
  ~NamedPort() override { Abandon(); }

  int Open() override {
    const std::optional<std::wstring> wide = WideFromUtf8(name_);
    if (!wide) return ENODEV;
    if (IsDeviceName(name_) || IsFileName(name_)) {
      const DWORD disposition = IsDeviceName(name_) ? OPEN_EXISTING : CREATE_ALWAYS;
      handle_ = CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
      if (handle_ == INVALID_HANDLE_VALUE) {
        handle_ = nullptr;
        return LastError();
      }
      writer_.emplace();
      return 0;
    }
    std::wstring printer_name = *wide;
    if (!OpenPrinterW(printer_name.data(), &printer_, nullptr)) {
      printer_ = nullptr;
      return ENODEV;  // no such printer
    }
    // RAW: the spooler passes the bytes to the printer as they are, as LPT1 would.
    std::wstring document = L"DYELIST! order";
    std::wstring datatype = L"RAW";
    DOC_INFO_1W info{document.data(), nullptr, datatype.data()};
    if (StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
      const int error = LastError();
      ClosePrinter(printer_);
      printer_ = nullptr;
      return error;
    }
    StartPagePrinter(printer_);
    return 0;
  }

  int Write(std::uint8_t byte) override {
    if (handle_ != nullptr) return writer_->Write(handle_, byte, limit_, stop_);
    if (printer_ == nullptr) return EBADF;
    DWORD written = 0;
    if (!WritePrinter(printer_, &byte, 1, &written)) return LastError();
    return written == 1 ? 0 : ENODEV;
  }

  int Close() override {
    int error = 0;
    if (handle_ != nullptr) {
      if (!CloseHandle(handle_)) error = LastError();
      handle_ = nullptr;
    }
    if (printer_ != nullptr) {
      EndPagePrinter(printer_);
      if (!EndDocPrinter(printer_)) error = LastError();
      ClosePrinter(printer_);
      printer_ = nullptr;
    }
    writer_.reset();
    return error;
  }

  void Abandon() override {
    if (handle_ != nullptr) {
      // What the device has not taken yet will not be: drop it rather than wait.
      CancelIoEx(handle_, nullptr);
      CloseHandle(handle_);
      handle_ = nullptr;
    }
    if (printer_ != nullptr) {
      // What was sent stays printed.
      EndPagePrinter(printer_);
      EndDocPrinter(printer_);
      ClosePrinter(printer_);
      printer_ = nullptr;
    }
    writer_.reset();
  }

 private:
  std::string name_;
  milliseconds limit_;
  const StopRequest& stop_;
  HANDLE handle_ = nullptr;
  HANDLE printer_ = nullptr;
  std::optional<OverlappedWriter> writer_;
};

// cmd /c command with the bytes on its standard input, through a pipe whose end here is
// overlapped, so that a command that takes nothing times out. The command and all it starts
// are in a job that ends them all when the port lets them go.
class CommandPort : public PrinterPort {
 public:
  CommandPort(std::string command, milliseconds limit, const StopRequest& stop)
      : command_(std::move(command)), limit_(limit), stop_(stop) {}
  ~CommandPort() override { Abandon(); }

  int Open() override {
    static std::atomic<unsigned> counter{0};
    const std::wstring pipe_name = L"\\\\.\\pipe\\dyelist-printer-" +
                                   std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(++counter);
    pipe_ = CreateNamedPipeW(
        pipe_name.c_str(),
        PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096, 4096, 0, nullptr);
    if (pipe_ == INVALID_HANDLE_VALUE) {
      pipe_ = nullptr;
      return LastError();
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE input = CreateFileW(pipe_name.c_str(), GENERIC_READ, 0, &inherited, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    int error = 0;
    if (input == INVALID_HANDLE_VALUE || nul == INVALID_HANDLE_VALUE) {
      error = LastError();
    } else {
      error = Start(input, nul);
    }
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (error != 0) Abandon();
    return error;
  }

  int Write(std::uint8_t byte) override {
    const int error = writer_.Write(pipe_, byte, limit_, stop_);
    // The command has gone without taking it all: its status says why.
    if (error == EPIPE) {
      const int status = EndedStatus();
      return status != 0 ? status : EPIPE;
    }
    return error;
  }

  int Close() override {
    CloseHandle(pipe_);
    pipe_ = nullptr;
    // A run that is being stopped gives the command only a moment to finish.
    const milliseconds wait = stop_.Requested() ? kStoppingCommandWait : limit_;
    Woken woken = WaitOrStop(process_, Milliseconds(wait), stop_);
    if (woken == Woken::kStop) {
      woken = WaitForSingleObject(process_, Milliseconds(kStoppingCommandWait)) == WAIT_OBJECT_0
                  ? Woken::kHandle
                  : Woken::kTimeout;
    }
    // Still busy after the limit: it is ended with all it started, and the run reports
    // "Device timeout"; what it passed on already still prints.
    const int error = woken == Woken::kHandle ? EndedStatus() : ETIMEDOUT;
    Abandon();
    return error;
  }

  void Abandon() override {
    if (pipe_ != nullptr) CloseHandle(pipe_);
    pipe_ = nullptr;
    if (job_ != nullptr) {
      TerminateJobObject(job_, 1);
      CloseHandle(job_);
    }
    job_ = nullptr;
    if (process_ != nullptr) CloseHandle(process_);
    process_ = nullptr;
  }

 private:
  int Start(HANDLE input, HANDLE nul) {
    job_ = CreateJobObjectW(nullptr, nullptr);
    if (job_ == nullptr) return LastError();
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    const std::optional<std::wstring> command = WideFromUtf8(command_);
    if (!command) return ENOENT;
    // /d: no AutoRun commands of the user's; /s: the rest of the line is the command as given.
    std::wstring line = L"cmd.exe /d /s /c \"" + *command + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    PROCESS_INFORMATION process{};
    // A process group of its own: Ctrl+C meant for the program does not cut the job short.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                        CREATE_NEW_PROCESS_GROUP | CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &process)) {
      return LastError();
    }
    AssignProcessToJobObject(job_, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    return 0;
  }

  // The error that the command's end stands for: 0 when it succeeded.
  int EndedStatus() {
    DWORD code = 0;
    if (process_ == nullptr || !GetExitCodeProcess(process_, &code)) return EIO;
    if (code == STILL_ACTIVE) return 0;
    if (code == 0) return 0;
    if (code == kCommandNotFound) return ENOENT;
    return EIO;  // the command failed or was ended: the job did not go through
  }

  std::string command_;
  milliseconds limit_;
  const StopRequest& stop_;
  HANDLE pipe_ = nullptr;
  HANDLE job_ = nullptr;
  HANDLE process_ = nullptr;
  OverlappedWriter writer_;
};

}  // namespace

std::unique_ptr<PrinterPort> MakePrinterPort(std::string_view setting, const StopRequest& stop,
                                             milliseconds limit) {
  if (!setting.empty() && setting.front() == '|') {
    return std::make_unique<CommandPort>(std::string(setting.substr(1)), limit, stop);
  }
  if (setting.empty()) setting = kDefaultPrinterDevice;
  return std::make_unique<NamedPort>(std::string(setting), limit, stop);
}

std::unique_ptr<PrinterPort> MakeConfiguredPrinterPort(const StopRequest& stop) {
  std::wstring value(32768, L'\0');
  const DWORD n =
      GetEnvironmentVariableW(kPrinterSetting, value.data(), static_cast<DWORD>(value.size()));
  value.resize(n < value.size() ? n : 0);
  return MakePrinterPort(Utf8FromWide(value), stop);
}

}  // namespace dyelist
