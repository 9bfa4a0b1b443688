#include "host/signals.hh"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

#include "host/stop_signal.hh"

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

// What a stop signal does, and one ignored at start does not, with the handlers installed.
void IgnoredAtStartStaysIgnored() {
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
    const SignalStopRequest stop;
    EXPECT_EQ(stop.Reason(), 0);
    raise(SIGHUP);
    EXPECT_EQ(stop.Reason(), 0);
    raise(SIGINT);
    EXPECT_EQ(stop.Reason(), SIGINT);
    // A device's request after a signal does not change what the program dies of.
    SignalStopRequest device_side;
    device_side.Request(SIGHUP);
    EXPECT_EQ(stop.Reason(), SIGINT);
  }
  // Put back as they were found.
  EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
  EXPECT_EQ(HandlerOf(SIGINT), int_before.sa_handler);
  sigaction(SIGHUP, &hup_before, nullptr);
}

// In a child of its own: the signal handler sets the process's stop flag, which no other test
// may find set.
TEST(SignalHandlersDeathTest, ASignalIgnoredAtStartStaysIgnored) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        IgnoredAtStartStaysIgnored();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dyelist
