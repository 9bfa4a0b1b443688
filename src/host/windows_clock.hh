#pragma once
// The local clock of a Windows host, and pauses that a stop request cuts short.

#include "console/devices.hh"
#include "host/windows_stop.hh"

namespace dyelist {

class WindowsClock : public Clock {
 public:
  explicit WindowsClock(const StopRequest& stop) : stop_(stop) {}

  float SecondsSinceMidnight() override;
  // Waits on the stop as well: a stop ends the pause at once.
  void Sleep(double seconds) override;

 private:
  const StopRequest& stop_;
};

}  // namespace dyelist
