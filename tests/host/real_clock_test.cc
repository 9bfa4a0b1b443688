#include "host/real_clock.hh"

#include <gtest/gtest.h>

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
  const float now = RealClock().SecondsSinceMidnight();
  EXPECT_GE(now, 0.0F);
  EXPECT_LT(now, 86400.0F);
}

}  // namespace
}  // namespace dyelist
