#pragma once
// Sets the process's stop request, as a stop signal does, for the length of a scope, and puts back
// what was there: a test that stops the host's devices cannot leave the next test stopped.

#include "host/stop_signal.hh"

namespace dyelist::testing {

class ScopedStopRequest {
 public:
  explicit ScopedStopRequest(int signo) : previous_(StopSignal()) { RequestStop(signo); }
  ~ScopedStopRequest() { RequestStop(previous_); }
  ScopedStopRequest(const ScopedStopRequest&) = delete;
  ScopedStopRequest& operator=(const ScopedStopRequest&) = delete;

 private:
  int previous_;
};

}  // namespace dyelist::testing
