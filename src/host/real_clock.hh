#pragma once
// The host's local clock, and pauses that a stop request cuts short.

#include "console/devices.hh"
#include "console/stop_request.hh"

namespace dyelist {

class RealClock : public Clock {
 public:
  explicit RealClock(const StopRequest& stop) : stop_(stop) {}
  float SecondsSinceMidnight() override;
  void Sleep(double seconds) override;

 private:
  const StopRequest& stop_;
};

// Seconds since local midnight with hundredths, for a wall-clock time split into its parts.
float SecondsSinceMidnightOf(int hours, int minutes, int seconds, long nanoseconds);

}  // namespace dyelist
