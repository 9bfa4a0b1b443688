#include "pty_session.hh"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace dyelist::e2e {
namespace {

using SteadyClock = std::chrono::steady_clock;

std::filesystem::path MakeScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dyelist-e2e-XXXXXX").string();
  // mkdtemp() writes the name it chose over the X's, so `pattern` is the folder's path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

int MillisecondsLeft(SteadyClock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

void WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

// In a child that already has the pty: starts the program with a clean signal state.
[[noreturn]] void ExecProgram(char* const argv[], char* const envp[]) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // exec passes ignored signals on, so without this the program would inherit the SIGHUP and
  // SIGTTOU that RunAsJob() ignores. For signals that cannot be changed, such as SIGKILL, the call
  // merely fails.
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
  execve(argv[0], argv, envp);
  // _exit() skips the exit handlers and buffered output copied from the test process.
  _exit(127);
}

// In the session leader: what a job-control shell does for one foreground job. The program runs
// in a process group of its own that owns the terminal; every change of its state (stopped,
// continued, ended) goes to `report` as its wait status, after the job's pid.
[[noreturn]] void RunAsJob(char* const argv[], char* const envp[], int report) {
  // A hang-up must not take the shell before it has told how its job ended.
  signal(SIGHUP, SIG_IGN);
  // The job calls tcsetpgrp() from a group that does not own the terminal yet; the SIGTTOU this
  // raises would stop it before it starts.
  signal(SIGTTOU, SIG_IGN);
  const pid_t job = fork();
  if (job < 0) _exit(127);
  if (job == 0) {
    ::close(report);
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    ExecProgram(argv, envp);
  }
  // Parent and child both set the group, so it exists whichever of them runs first.
  setpgid(job, job);
  WriteAll(report, &job, sizeof job);
  for (;;) {
    int raw = 0;
    if (waitpid(job, &raw, WUNTRACED | WCONTINUED) < 0) {
      if (errno == EINTR) continue;
      _exit(1);
    }
    WriteAll(report, &raw, sizeof raw);
    if (WIFEXITED(raw) || WIFSIGNALED(raw)) _exit(0);
  }
}

ExitStatus StatusOf(int raw) {
  return WIFSIGNALED(raw) ? ExitStatus{true, WTERMSIG(raw)} : ExitStatus{false, WEXITSTATUS(raw)};
}

}  // namespace

std::string DyelistBinary() {
  return DYELIST_BINARY;
}

PtySession::PtySession(PtyOptions options) : vt_(options.rows, options.columns) {
  cwd_ = options.cwd;
  if (cwd_.empty()) {
    cwd_ = MakeScratchFolder();
    own_cwd_ = true;
  }
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options.rows);
  ws.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
    throw std::runtime_error("openpty failed");
  }
  // The test keeps the slave open too: Modes() reads through it, and reading the master does not
  // fail once the program has closed its side.
  tcgetattr(slave_, &initial_modes_);
  // A copy of the master inherited by another process the test starts would keep the terminal
  // alive after Hangup().
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  vt_.OnAnswer([this](std::string_view bytes) { Write(bytes); });

  if (options.env.find("PATH") == options.env.end()) options.env["PATH"] = "/usr/bin:/bin";
  std::vector<std::string> env_text;
  for (const auto& [k, v] : options.env) env_text.push_back(k + "=" + v);
  // These pointers lead into env_text, which must not change from here on; the same holds for argv
  // and arg_text.
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_text = options.command;
  if (arg_text.empty()) arg_text.push_back(DyelistBinary());
  arg_text.insert(arg_text.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (std::string& a : arg_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string dir = cwd_.string();

  int report[2] = {-1, -1};
  if (options.as_job && pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // The child: the pty becomes its controlling terminal and its standard streams.
    ::close(master_);
    if (login_tty(slave_) != 0 || chdir(dir.c_str()) != 0) _exit(127);
    // Set before RunAsJob() forks, so that the job inherits it.
    if (options.file_size_limit != 0) {
      const rlimit limit{options.file_size_limit, options.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.as_job) RunAsJob(argv.data(), envp.data(), report[1]);
    ExecProgram(argv.data(), envp.data());
  }
  if (!options.as_job) {
    pid_ = child;
    return;
  }
  shell_ = child;
  ::close(report[1]);
  reports_ = report[0];
  pollfd pfd{reports_, POLLIN, 0};
  // The pid comes first on the pipe and has to be taken here, as ReadReports() treats what follows
  // as wait statuses. Should the shell die early, the hang-up wakes poll() and the short read
  // leads to the exception; that needs the write end closed above.
  if (::poll(&pfd, 1, 5000) != 1 || ::read(reports_, &pid_, sizeof pid_) != sizeof pid_) {
    throw std::runtime_error("the stand-in shell did not start its job");
  }
}

PtySession::~PtySession() {
  if (pid_ > 0 && !status_) kill(pid_, SIGKILL);
  // A job's shell ends as soon as its job has.
  const pid_t waited = shell_ > 0 ? shell_ : status_ ? -1 : pid_;
  // A plain child that WaitExit() has reaped is not waited for again, while the shell is reaped
  // only here.
  if (waited > 0) {
    int raw = 0;
    waitpid(waited, &raw, 0);
  }
  if (reports_ >= 0) ::close(reports_);
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  if (own_cwd_) {
    std::error_code ec;
    std::filesystem::remove_all(cwd_, ec);
  }
}

void PtySession::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("write to the pty failed: ") + std::strerror(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Waits up to `timeout_ms` for the first bytes, then takes whatever else is there without waiting
// again; 0 just empties the terminal. With `watch`, `seen` must be given too.
void PtySession::Pump(int timeout_ms, const ScreenCondition* watch, bool* seen) {
  if (master_ < 0 || frozen_) {
    // Nothing is read, but the time still passes, so the loops that call this do not spin.
    if (timeout_ms > 0) ::poll(nullptr, 0, timeout_ms);
    return;
  }
  pollfd pfd{master_, POLLIN, 0};
  int wait = timeout_ms;
  while (::poll(&pfd, 1, wait) > 0 && (pfd.revents & POLLIN) != 0) {
    char buffer[8192];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    output_.append(buffer, static_cast<std::size_t>(n));
    std::string_view bytes(buffer, static_cast<std::size_t>(n));
    // Watched, the bytes go in a slice at a time: a reader that was held up finds many frames at
    // once, and the watch still sees the states the screen went through.
    constexpr std::size_t kSlice = 64;
    // 150 bytes go in as 64, 64 and 22, with the condition tried after each. `seen` stays set if a
    // later slice changes the screen again, and the Feed() after the loop then gets nothing.
    while (watch != nullptr && !bytes.empty()) {
      const std::size_t slice = std::min(kSlice, bytes.size());
      vt_.Feed(bytes.substr(0, slice));
      bytes.remove_prefix(slice);
      if ((*watch)(vt_)) *seen = true;
    }
    vt_.Feed(bytes);
    wait = 0;
  }
}

bool PtySession::Await(const ScreenCondition& condition, int timeout_ms, bool every_slice) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
  const ScreenCondition* const watch = every_slice ? &condition : nullptr;
  bool seen = false;  // set only while watching
  for (;;) {
    Pump(0, watch, &seen);
    // Tried before the deadline is looked at, so a timeout of 0 still gets one check.
    if (seen || condition(vt_)) return true;
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return false;
    Pump(left < 20 ? left : 20, watch, &seen);
  }
}

bool PtySession::Watch(const ScreenCondition& watch, int timeout_ms) {
  return Await(watch, timeout_ms, true);
}

// Tries the condition only between reads, so a state that is drawn and replaced within one read
// can go unnoticed; Watch() is for those.
bool PtySession::WaitFor(const ScreenCondition& condition, int timeout_ms) {
  return Await(condition, timeout_ms, false);
}

std::optional<ExitStatus> PtySession::WaitExit(int timeout_ms) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
  while (!status_) {
    // Output has to be taken while waiting: a program blocked on a full terminal would never get
    // to its end.
    Pump(0);
    if (shell_ > 0) {
      ReadReports();
      if (status_) break;
    } else {
      int raw = 0;
      if (waitpid(pid_, &raw, WNOHANG) == pid_) {
        status_ = StatusOf(raw);
        break;
      }
    }
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return std::nullopt;
    Pump(left < 10 ? left : 10);
  }
  // What the program wrote just before it ended may still be in the terminal, and the test looks
  // at the screen next.
  Pump(0);
  return status_;
}

// Stops are known only from the shell's reports, so without `as_job` this waits in vain and gives
// false. A job that has ended gives false without waiting for the limit.
bool PtySession::WaitStopped(int timeout_ms) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    Pump(0);
    ReadReports();
    if (stopped_) return true;
    const int left = MillisecondsLeft(deadline);
    if (status_ || left == 0) return false;
    Pump(left < 10 ? left : 10);
  }
}

void PtySession::ReadReports() {
  if (reports_ < 0) return;
  int raw = 0;
  pollfd pfd{reports_, POLLIN, 0};
  // Takes all reports that are there, in order, so a stop followed by a continue leaves stopped_
  // false. The exit status is the last one.
  while (!status_ && ::poll(&pfd, 1, 0) > 0 && ::read(reports_, &raw, sizeof raw) == sizeof raw) {
    if (WIFSTOPPED(raw)) {
      stopped_ = true;
    } else if (WIFCONTINUED(raw)) {
      stopped_ = false;
    } else {
      stopped_ = false;
      status_ = StatusOf(raw);
    }
  }
}

void PtySession::Resize(int rows, int columns) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(columns);
  vt_.Resize(rows, columns);
  // The kernel tells the foreground process group of a new size with SIGWINCH; what the program
  // then draws is fed to a screen that already has that size.
  ioctl(master_, TIOCSWINSZ, &ws);
}

void PtySession::Signal(int signo) {
  kill(pid_, signo);
}

void PtySession::Hangup() {
  ::close(master_);
  // From here Pump() only lets time pass, Write() throws and the destructor does not close the
  // descriptor again.
  master_ = -1;
}

termios PtySession::Modes() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

// Compares the flags and control characters one by one; comparing whole structures would take in
// the speeds and any padding.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace dyelist::e2e
