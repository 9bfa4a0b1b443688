#include "host/real_clock.hh"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>

namespace dyelist {

float SecondsSinceMidnightOf(int hours, int minutes, int seconds, long nanoseconds) {
  const long hundredths = nanoseconds / 10'000'000;
  return static_cast<float>(hours * 3600 + minutes * 60 + seconds) +
         static_cast<float>(hundredths) / 100.0F;
}

float RealClock::SecondsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // A leap second reads as the last second of its minute.
  return SecondsSinceMidnightOf(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                                now.tv_nsec);
}

void RealClock::Sleep(double seconds) {
  stop_.ThrowIfRequested();
  if (!(seconds > 0)) return;
  const double whole = std::floor(seconds);
  timespec left{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
  // A signal cuts the pause short; a stop request ends it, any other lets it go on.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) stop_.ThrowIfRequested();
  stop_.ThrowIfRequested();
}

}  // namespace dyelist
