#pragma once
// The signals of a run, installed for its length by one scoped object; there is never a second.
//
// SIGINT, SIGTERM, SIGHUP and SIGQUIT only record a stop request (RequestStop), which the next
// frame, key wait or file block acts on, so that the run unwinds and closes its files. A signal
// that was ignored when the program started (nohup, a script's background job) stays ignored.
//
// With a terminal, also: SIGWINCH and SIGCONT ask for a full redraw (SIGCONT puts raw mode back
// too); SIGTSTP gives the terminal back before the process stops; a crash signal gives the
// terminal back, then dies as it would have; SIGPIPE is ignored, so that a pipe whose reader has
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
