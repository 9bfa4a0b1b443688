#include "host/posix_printer_port.hh"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

extern char** environ;

namespace dyelist {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The longest single wait while a printer is not taking bytes, short enough to notice a stop
// request at once; and the pause between tries for drivers that cannot tell when they are ready
// (the parallel port driver says "ready" at any time).
constexpr milliseconds kWaitStep{20};
constexpr milliseconds kRetryPause{5};

// How long a stopping run waits for its spooler to end, and how long an ended spooler is given
// to go.
constexpr milliseconds kStoppingSpoolerWait{1000};
constexpr milliseconds kEndingSpoolerWait{1000};

// A shell's statuses for a command it could not find or not run.
constexpr int kCommandNotRunnable = 126;
constexpr int kCommandNotFound = 127;

// Writes one byte to a non-blocking handle, waiting up to `limit` for the device to take it.
// Printer drivers retry a blocking write for ever while the printer is off line, so the wait is
// ours, and it ends. While it waits, `gone` may tell that the reader will never take the byte
// (0: keep waiting).
int WriteWithin(int fd, std::uint8_t byte, milliseconds limit, const StopRequest& stop,
                const std::function<int()>& gone = {}) {
  const Clock::time_point deadline = Clock::now() + limit;
  bool said_ready = false;
  for (;;) {
    stop.ThrowIfRequested();
    const ssize_t n = ::write(fd, &byte, 1);
    if (n == 1) return 0;
    if (n == 0) return ENODEV;  // took nothing and gave no reason
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return errno;
    if (gone) {
      if (const int error = gone(); error != 0) return error;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return ETIMEDOUT;
    const milliseconds step = std::min(kWaitStep, std::chrono::ceil<milliseconds>(deadline - now));
    if (said_ready) {
      // Ready, and still refused: a driver without readiness reports. Do not spin on it.
      std::this_thread::sleep_for(std::min(step, kRetryPause));
      said_ready = false;
      continue;
    }
    pollfd wanted{fd, POLLOUT, 0};
    const int ready = ::poll(&wanted, 1, static_cast<int>(step.count()));
    if (ready < 0 && errno != EINTR) return errno;
    said_ready = ready > 0;
  }
}

// A character device: the parallel or USB printer, or a serial line set to raw mode.
class DevicePort : public PrinterPort {
 public:
  DevicePort(std::string path, milliseconds limit, const StopRequest& stop)
      : path_(std::move(path)), limit_(limit), stop_(stop) {}
  ~DevicePort() override {
    if (fd_ >= 0) Abandon();
  }

  int Open() override {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return errno;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISCHR(st.st_mode)) return Refuse(ENODEV);
    if (::isatty(fd_)) {
      // Every byte must pass unchanged: no LF to CR LF, no flow-control characters.
      termios raw{};
      if (::tcgetattr(fd_, &raw) != 0) return Refuse(errno);
      saved_ = raw;
      ::cfmakeraw(&raw);
      if (::tcsetattr(fd_, TCSANOW, &raw) != 0) return Refuse(errno);
    }
    return 0;
  }

  int Write(std::uint8_t byte) override { return WriteWithin(fd_, byte, limit_, stop_); }

  int Close() override {
    Restore();
    const int result = ::close(fd_) == 0 || errno == EINTR ? 0 : errno;
    fd_ = -1;
    return result;
  }

  void Abandon() override {
    // What the device has not taken yet will not be taken: drop it rather than wait at close.
    if (saved_) ::tcflush(fd_, TCOFLUSH);
    Restore();
    ::close(fd_);
    fd_ = -1;
  }

 private:
  int Refuse(int error) {
    ::close(fd_);
    fd_ = -1;
    saved_.reset();
    return error;
  }

  void Restore() {
    if (saved_) ::tcsetattr(fd_, TCSANOW, &*saved_);
    saved_.reset();
  }

  std::string path_;
  milliseconds limit_;
  const StopRequest& stop_;
  int fd_ = -1;
  std::optional<termios> saved_;
};

// A spooler: /bin/sh -c command with the bytes on its standard input. Its own output is
// discarded, since it would land on the program's screen. The program keeps the reading end of
// the pipe too: whatever is still in the pipe when the spooler has ended was never taken.
class SpoolerPort : public PrinterPort {
 public:
  SpoolerPort(std::string command, milliseconds limit, const StopRequest& stop)
      : command_(std::move(command)), limit_(limit), stop_(stop) {}
  ~SpoolerPort() override {
    if (fd_ >= 0 || pid_ > 0) Abandon();
  }

  int Open() override {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
    if (const int error = Spawn(ends[0]); error != 0) {
      ::close(ends[0]);
      ::close(ends[1]);
      return error;
    }
    probe_ = ends[0];
    fd_ = ends[1];
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    return 0;
  }

  int Write(std::uint8_t byte) override {
    // A full pipe whose spooler has ended will never empty: no need to wait for the time limit.
    return WriteWithin(fd_, byte, limit_, stop_, [this] {
      if (!Ended()) return 0;
      return status_error_ != 0 ? status_error_ : EPIPE;
    });
  }

  int Close() override {
    ::close(fd_);
    fd_ = -1;
    int error = 0;
    // A run that is being stopped gives the spooler only a moment to finish.
    if (!Ended()) error = WaitForEnd(stop_.Requested() ? kStoppingSpoolerWait : limit_);
    if (error == ETIMEDOUT) {
      // Still busy after the limit: it is ended rather than left behind, and the run reports
      // "Device timeout"; whatever it had passed on to the print server still prints.
      End(SIGTERM);
    }
    if (error == 0) error = status_error_;
    if (error == 0 && Unread() > 0) error = EPIPE;  // ended well, but did not take it all
    ClosePipe();
    pid_ = -1;
    return error;
  }

  void Abandon() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ClosePipe();
    End(SIGKILL);
    pid_ = -1;
  }

 private:
  int Spawn(int input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

    // The spooler gets ordinary signal handling and its own process group, so that keys and
    // signals meant for the program do not cut a print job short.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signo : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU}) {
      sigaddset(&defaults, signo);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes,
        static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP));

    std::string sh = "sh", dash_c = "-c";
    char* argv[] = {sh.data(), dash_c.data(), command_.data(), nullptr};
    const int error = ::posix_spawn(&pid_, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) pid_ = -1;
    ended_ = false;
    status_error_ = 0;
    return error;
  }

  // True once the spooler has ended; its status is then in status_error_.
  bool Ended() {
    if (ended_ || pid_ <= 0) return true;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      ended_ = true;
      status_error_ = StatusError(status);
    } else if (done < 0 && errno != EINTR) {
      ended_ = true;  // nothing left to wait for
    }
    return ended_;
  }

  // Ends the spooler's process group with `signo` (then SIGKILL, if that is not enough) and reaps
  // it, so that no spooler outlives the run.
  void End(int signo) {
    if (pid_ <= 0 || Ended()) return;
    ::kill(-pid_, signo);
    if (signo != SIGKILL && WaitForEnd(kEndingSpoolerWait) == 0) return;
    ::kill(-pid_, SIGKILL);
    WaitForEnd(kEndingSpoolerWait);
  }

  int WaitForEnd(milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (!Ended()) {
      if (Clock::now() >= deadline) return ETIMEDOUT;
      std::this_thread::sleep_for(milliseconds(5));
    }
    return 0;
  }

  int Unread() const {
    int count = 0;
    if (probe_ < 0 || ::ioctl(probe_, FIONREAD, &count) != 0) return 0;
    return count;
  }

  void ClosePipe() {
    if (probe_ >= 0) ::close(probe_);
    probe_ = -1;
  }

  static int StatusError(int status) {
    if (WIFEXITED(status)) {
      const int code = WEXITSTATUS(status);
      if (code == 0) return 0;
      if (code == kCommandNotFound || code == kCommandNotRunnable) return ENOENT;
    }
    return EIO;  // the spooler failed or was killed: the job did not go through
  }

  std::string command_;
  milliseconds limit_;
  const StopRequest& stop_;
  int fd_ = -1;
  int probe_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_error_ = 0;
};

}  // namespace

std::unique_ptr<PrinterPort> MakePrinterPort(std::string_view setting, const StopRequest& stop,
                                             milliseconds limit) {
  if (!setting.empty() && setting.front() == '|') {
    return std::make_unique<SpoolerPort>(std::string(setting.substr(1)), limit, stop);
  }
  if (setting.empty()) setting = kDefaultPrinterDevice;
  return std::make_unique<DevicePort>(std::string(setting), limit, stop);
}

std::unique_ptr<PrinterPort> MakeConfiguredPrinterPort(const StopRequest& stop) {
  const char* setting = std::getenv(kPrinterSetting);
  return MakePrinterPort(setting != nullptr ? setting : "", stop);
}

}  // namespace dyelist
