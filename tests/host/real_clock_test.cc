#include "host/real_clock.hh"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "support/fake_devices.hh"

namespace dyelist {
namespace {

TEST(RealClock, SecondsSinceMidnightWithHundredths) {
  struct Case {
    int h, m, s;
    long ns;
    float expected;
  } cases[] = {
      {0, 0, 0, 0, 0.0F},
      {23, 59, 58, 0, 86398.0F},
      {12, 0, 0, 999'999'999, 43200.99F},  // hundredths are cut, not rounded up to a second
      {1, 2, 3, 450'000'000, 3723.45F},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(SecondsSinceMidnightOf(c.h, c.m, c.s, c.ns), c.expected);
  }
  const NeverStop never;
  const float now = RealClock(never).SecondsSinceMidnight();
  EXPECT_GE(now, 0.0F);
  EXPECT_LT(now, 86400.0F);
}

TEST(RealClock, APauseEndsOnTheRunsStopRequest) {
  testing::FakeStopRequest stop;
  RealClock clock(stop);
  const auto start = std::chrono::steady_clock::now();
  clock.Sleep(0.05);  // nothing asked: the pause is whole
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  stop.reason = SIGTERM;
  const auto stopped = std::chrono::steady_clock::now();
  try {
    clock.Sleep(30);
    FAIL() << "a stopped run paused";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 128 + SIGTERM);
  }
  // At once, not after the pause.
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(1));
  EXPECT_EQ(stop.requests, 0);  // the clock only reads it
}

}  // namespace
}  // namespace dyelist
