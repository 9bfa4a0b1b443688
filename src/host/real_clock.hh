#pragma once
// The host's local clock, and pauses that a stop request cuts short.

#include "console/devices.hh"

namespace dyelist {

class RealClock : public Clock {
 public:
  float SecondsSinceMidnight() override;
  void Sleep(double seconds) override;
};

// Seconds since local midnight with hundredths, for a wall-clock time split into its parts.
float SecondsSinceMidnightOf(int hours, int minutes, int seconds, long nanoseconds);

}  // namespace dyelist
