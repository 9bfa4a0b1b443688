#pragma once
// The signals of a run, installed for its length by one scoped object; there is never a second.
//
// Every signal whose default ends the process is handled. SIGINT, SIGTERM, SIGHUP, SIGQUIT and
// the others that ask a process to end (SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
// SIGPOLL, SIGSTKFLT, SIGPWR, the real-time signals) only record a stop request (RecordStopSignal),
// which the next frame, key wait or file block acts on, so that the run unwinds, closes its
// files and then dies of that signal. A signal that was ignored when the program started (nohup,
// a script's background job) stays ignored. A crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP, SIGSYS) gives the terminal back and removes the hidden new files, then dies
// as it would have. SIGXFSZ is ignored: a file past the size limit is a failed write (EFBIG).
//
// Without a terminal, SIGPIPE is such a death too, as it is for `cat`. With a terminal, also:
// SIGWINCH and SIGCONT ask for a full redraw (SIGCONT puts raw mode back too); SIGTSTP gives the
// terminal back before the process stops; SIGPIPE is ignored, so that a pipe whose reader has
// gone is a failed write that the error report shows, not a death that leaves the terminal raw.
// Every one of them wakes a key wait through a pipe, so none goes unnoticed until the next key.

#include <termios.h>

#include <cstddef>
#include <string_view>

namespace dyelist {

// What a signal handler writes to hand the terminal back in a hurry: a literal, so the handler
// needs no copy, and short enough for one write, both checked when the program is compiled.
class HandBackText {
 public:
  static constexpr std::size_t kMaxSize = 64;

  template <std::size_t N>
  consteval HandBackText(const char (&text)[N]) : text_(text, N - 1) {  // NOLINT: implicit
    if (N - 1 > kMaxSize) throw "a hand-back text must fit one write of a signal handler";
  }

  constexpr std::string_view Text() const { return text_; }

 private:
  std::string_view text_;
};

class SignalHandlers {
 public:
  // The terminal of an interactive run: `in_fd` has the modes, `out_fd` takes the bytes.
  struct TerminalSetup {
    int in_fd;
    int out_fd;
    termios cooked;
    termios raw;
    HandBackText hand_back;
  };

  // The stop signals only: a run without a terminal.
  SignalHandlers();
  // The stop signals and the terminal's.
  explicit SignalHandlers(const TerminalSetup& terminal);
  // Puts back the dispositions found at start.
  ~SignalHandlers();
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

  // Whether the terminal is in raw mode now: a suspension or a crash gives it back only then.
  void SetRawActive(bool active);

  // What a suspension or a crash writes after the hand-back: the terminal's own size, when the
  // run asked it for another (at most 32 bytes; empty: nothing).
  void SetSizeBack(std::string_view text);

  // Readable when a signal has come; Take drains it.
  int WakeFd() const;

  struct Events {
    bool resized = false;
    bool continued = false;
  };
  // What came since the last call.
  Events Take();
};

}  // namespace dyelist
