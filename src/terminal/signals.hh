#pragma once
// The signals of an interactive run.
//
// SIGINT, SIGTERM, SIGHUP and SIGQUIT only record a stop request (RequestStop), which the next
// frame or key wait acts on, so that the run unwinds and closes its files. SIGWINCH and SIGCONT
// ask for a full redraw (SIGCONT also puts raw mode back); SIGTSTP gives the terminal back before
// the process stops. A crash signal gives the terminal back, then dies as it would have.
// Every one of them wakes a key wait through a pipe, so none goes unnoticed until the next key.

#include <termios.h>

#include <string_view>

namespace dyelist {

class SignalHandlers {
 public:
  // Installs the handlers for the terminal on `in_fd` (modes) and `out_fd` (bytes).
  // `hand_back` is written before the terminal is given back in a hurry.
  SignalHandlers(int in_fd, int out_fd, const termios& cooked, const termios& raw,
                 std::string_view hand_back);
  // Puts back the dispositions found at start.
  ~SignalHandlers();
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

  // Whether the terminal is in raw mode now: a suspension or a crash gives it back only then.
  void SetRawActive(bool active);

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
