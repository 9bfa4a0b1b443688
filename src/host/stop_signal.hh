#pragma once
// The stop request that signals make (SIGINT, SIGTERM, SIGHUP, SIGQUIT): a handler records it,
// and the run acts on it at its next safe point, so that it unwinds and closes its files.

#include <csignal>

#include "console/stop_request.hh"

namespace dyelist {

// Records that signal `signo` asks the program to end (0: nothing does). Safe to call from a
// signal handler.
void RequestStop(int signo);

// The signal that asked the program to end, or 0.
int StopSignal();

// When a signal asked the program to end, dies of it, as a shell or a script expects of an
// interrupted command; call it once the files are closed and the terminal is handed back.
void DieOfStopSignal();

// Throws ProgramExit when a stop has been requested. The host's devices call it once per frame
// and per wait, so the check itself is inline.
inline void ThrowIfStopRequested() {
  extern volatile std::sig_atomic_t g_stop_signal;
  if (g_stop_signal != 0) throw ProgramExit{128 + g_stop_signal};
}

// The signals' stop request as the console asks for it.
class SignalStopRequest final : public StopRequest {
 public:
  int Reason() const override { return StopSignal(); }
};

}  // namespace dyelist
