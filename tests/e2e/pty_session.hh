#pragma once
// Runs the real dyelist binary on a pseudo-terminal and reads its screen through a terminal
// emulator, for end-to-end tests.
//
//   PtySession s;                                   // 80x25, xterm-256color, truecolor, UTF-8
//   ASSERT_TRUE(s.WaitFor([](const VirtualTerminal& t) { return t.RowContains(1, "DYELIST!"); }));
//   s.Write("\x1b[21~");                            // F10
//   std::optional<ExitStatus> st = s.WaitExit();   // {exited, 0}
//   EXPECT_TRUE(SameModes(s.Modes(), s.InitialModes()));
//
// Each session works in its own scratch folder unless told another, and kills what it started.

#include <sys/types.h>
#include <termios.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "virtual_terminal.hh"

namespace dyelist::e2e {

// The binary under test.
std::string DyelistBinary();

struct PtyOptions {
  int rows = 25;
  int columns = 80;
  // The program and its first arguments (Wine and dyelist.exe, say); empty: the binary under
  // test.
  std::vector<std::string> command;
  std::vector<std::string> args;  // after the program's name
  // The whole environment of the program (PATH is added when missing).
  std::map<std::string, std::string> env = {
      {"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"LANG", "C.UTF-8"}};
  std::filesystem::path cwd;  // empty: a fresh scratch folder, removed with the session
  // Runs the program as the foreground job of a stand-in shell that leads the session, as a
  // login shell would: then SIGTSTP really stops it, and a hang-up reaches it only through the
  // terminal. Otherwise the program leads the session itself.
  bool as_job = false;
  // The largest file the program may write, in bytes (`ulimit -f`); 0: no limit.
  unsigned long long file_size_limit = 0;
};

struct ExitStatus {
  bool signalled = false;  // died of a signal
  int value = 0;           // the exit status, or the signal

  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

using ScreenCondition = std::function<bool(const VirtualTerminal&)>;

class PtySession {
 public:
  explicit PtySession(PtyOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types bytes at the keyboard.
  void Write(std::string_view bytes);
  // Reads what the program has written, waiting up to `timeout_ms` for the first of it.
  void Pump(int timeout_ms = 0) { Pump(timeout_ms, nullptr, nullptr); }
  // Pumps until `condition` holds (true) or `timeout_ms` has passed (false).
  bool WaitFor(const ScreenCondition& condition, int timeout_ms = 5000);
  // Like WaitFor, but `watch` is asked after every small slice of what the program wrote, so it
  // sees each frame even when the test was held up and many frames came at once. Once it holds,
  // the rest of what was read is shown too.
  bool Watch(const ScreenCondition& watch, int timeout_ms = 5000);
  // Pumps until the program has ended; its status, or nothing after `timeout_ms`.
  std::optional<ExitStatus> WaitExit(int timeout_ms = 5000);
  // Pumps until a job (PtyOptions::as_job) has stopped (true) or `timeout_ms` has passed.
  bool WaitStopped(int timeout_ms = 5000);
  // Whether the job is stopped now, as far as the shell has told.
  bool Stopped() const { return stopped_; }

  // Resizes the terminal; the kernel sends SIGWINCH.
  void Resize(int rows, int columns);
  void Signal(int signo);
  // Closes the terminal's other end, as when a terminal window or a connection goes away.
  void Hangup();
  // Stops reading what the program writes, as a stalled connection does: its writes block once
  // the terminal's buffer is full.
  void Freeze() { frozen_ = true; }

  const VirtualTerminal& screen() const { return vt_; }
  // Every byte the program wrote so far.
  const std::string& Output() const { return output_; }
  // The terminal's modes now (also after the program has ended), and as they were at start.
  termios Modes() const;
  const termios& InitialModes() const { return initial_modes_; }
  const std::filesystem::path& cwd() const { return cwd_; }
  pid_t pid() const { return pid_; }

 private:
  void Pump(int timeout_ms, const ScreenCondition* watch, bool* seen);
  // WaitFor, asking `condition` after every slice too when `every_slice` (Watch).
  bool Await(const ScreenCondition& condition, int timeout_ms, bool every_slice);
  // Reads what the stand-in shell has told about its job.
  void ReadReports();

  VirtualTerminal vt_;
  std::filesystem::path cwd_;
  bool own_cwd_ = false;
  int master_ = -1;
  int slave_ = -1;  // kept open so that the modes outlive the program
  pid_t pid_ = -1;
  pid_t shell_ = -1;  // the stand-in shell of a job, or -1
  int reports_ = -1;  // wait statuses of the job, from the shell
  bool stopped_ = false;
  bool frozen_ = false;
  std::optional<ExitStatus> status_;
  termios initial_modes_{};
  std::string output_;
};

// True when the modes that matter (flags and control characters) are the same.
bool SameModes(const termios& a, const termios& b);

}  // namespace dyelist::e2e
