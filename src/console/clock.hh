#pragma once
// Time between two readings of SecondsSinceMidnight, across midnight too.

namespace dyelist {

inline constexpr float kSecondsPerDay = 86400.0F;

// `later` - `earlier`, plus a day when the clock passed midnight in between.
constexpr float ElapsedSeconds(float earlier, float later) {
  return later < earlier ? later - earlier + kSecondsPerDay : later - earlier;
}

}  // namespace dyelist
