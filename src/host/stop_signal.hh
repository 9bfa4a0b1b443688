#pragma once
// The stop request that signals make (SIGINT, SIGTERM, SIGHUP, SIGQUIT): the signal handler
// records the signal, SignalStopRequest reads it, and the run acts on it at its next safe point,
// so that it unwinds and closes its files. The one process-wide flag is touched by nothing else:
// the host's devices are handed the SignalStopRequest that the console is given, and tests hand
// them a stop request of their own.

#include "console/stop_request.hh"

namespace dyelist {

class SignalStopRequest final : public StopRequest {
 public:
  // The signal that asked the program to end, or 0.
  int Reason() const override;
  // Asks for the end as signal `reason` would, unless a signal asked first (the program then
  // dies of that one).
  void Request(int reason) override;
};

// For the signal handler only: records that signal `signo` asks the program to end. Safe to
// call from a signal handler.
void RecordStopSignal(int signo);

// When `stop` was asked for by a signal, dies of it, as a shell or a script expects of an
// interrupted command; call it once the files are closed and the terminal is handed back.
void DieOfStopSignal(const StopRequest& stop);

}  // namespace dyelist
