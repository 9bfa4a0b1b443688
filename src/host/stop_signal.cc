/*
 * Keeps the stop reason in one flag: a signal overwrites it, while Request fills it only when it
 * is 0.
 */
#include "host/stop_signal.hh"

#include <csignal>

namespace dyelist {
namespace {

volatile std::sig_atomic_t g_stop_signal = 0;

}  // namespace

int SignalStopRequest::Reason() const {
  return g_stop_signal;
}

void SignalStopRequest::Request(int reason) {
  if (g_stop_signal == 0) g_stop_signal = reason;
}

void RecordStopSignal(int signo) {
  g_stop_signal = signo;
}

void DieOfStopSignal(const StopRequest& stop) {
  if (const int signo = stop.Reason(); signo != 0) {
    // With a handler still in place, raise would not end the process.
    std::signal(signo, SIG_DFL);
    std::raise(signo);
  }
}

}  // namespace dyelist
