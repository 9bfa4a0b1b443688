#include "host/signals.hh"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

#include "host/stop_signal.hh"
#include "support/stop_guard.hh"

namespace dyelist {
namespace {

void (*HandlerOf(int signo))(int) {
  struct sigaction now {};
  sigaction(signo, nullptr, &now);
  return now.sa_handler;
}

TEST(SignalHandlers, ThereIsNeverASecondInstallation) {
  {
    const SignalHandlers first;
    EXPECT_THROW(SignalHandlers second, std::logic_error);
  }
  // Once the first has gone, the signals can be taken again.
  EXPECT_NO_THROW(SignalHandlers again);
}

TEST(SignalHandlers, ASignalIgnoredAtStartStaysIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction hup_before {
  }, int_before{};
  sigaction(SIGHUP, &ignore, &hup_before);
  sigaction(SIGINT, nullptr, &int_before);
  {
    const SignalHandlers handlers;
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);  // as nohup left it
    EXPECT_NE(HandlerOf(SIGINT), int_before.sa_handler);
    const testing::ScopedStopRequest none(0);
    raise(SIGHUP);
    EXPECT_EQ(StopSignal(), 0);
    raise(SIGINT);
    EXPECT_EQ(StopSignal(), SIGINT);
  }
  // Put back as they were found.
  EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
  EXPECT_EQ(HandlerOf(SIGINT), int_before.sa_handler);
  sigaction(SIGHUP, &hup_before, nullptr);
}

}  // namespace
}  // namespace dyelist
