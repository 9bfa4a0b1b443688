#include "host/stop_signal.hh"

namespace dyelist {

volatile std::sig_atomic_t g_stop_signal = 0;

void RequestStop(int signo) {
  g_stop_signal = signo;
}

int StopSignal() {
  return g_stop_signal;
}

void DieOfStopSignal() {
  if (const int signo = StopSignal(); signo != 0) {
    std::signal(signo, SIG_DFL);
    std::raise(signo);
  }
}

}  // namespace dyelist
