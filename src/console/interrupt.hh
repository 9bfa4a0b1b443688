#pragma once
// A request to stop, made by a signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) and acted on at the next
// safe point: a frame, a key wait or a file block. Acting on it unwinds the run to the step
// loop, which closes all files, so nothing written is lost.

#include <csignal>

namespace dyelist {

// Records that signal `signo` asks the program to end. Safe to call from a signal handler.
void RequestStop(int signo);

// The signal that asked the program to end, or 0.
int StopSignal();

// Throws ProgramExit.
[[noreturn]] void ThrowStop();

// Throws ProgramExit when a stop has been requested. Called once per drawing operation and
// block, so the check itself is inline.
inline void ThrowIfStopRequested() {
  extern volatile std::sig_atomic_t g_stop_signal;
  if (g_stop_signal != 0) ThrowStop();
}

}  // namespace dyelist
