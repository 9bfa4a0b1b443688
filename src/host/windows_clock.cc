/*
 * Tells the local time of day in seconds, and pauses in a wait that checks for a stop before and
 * after.
 */
#include "host/windows_clock.hh"

#include <windows.h>

#include <cmath>

namespace dyelist {

float WindowsClock::SecondsSinceMidnight() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const int hundredths = now.wMilliseconds / 10;
  return static_cast<float>(now.wHour * 3600 + now.wMinute * 60 + now.wSecond) +
         static_cast<float>(hundredths) / 100.0F;
}

void WindowsClock::Sleep(double seconds) {
  stop_.ThrowIfRequested();
  // Negated so that a NaN returns here too.
  if (!(seconds > 0)) return;
  // Whole milliseconds, rounded up: a pause is never shorter than asked.
  const double ms = std::ceil(seconds * 1000.0);
  // INFINITE would never time out, and casting a double beyond DWORD's range is undefined, so long
  // pauses are capped one below it.
  const DWORD wait = ms >= 4.0e9 ? INFINITE - 1 : static_cast<DWORD>(ms);
  WaitOrStop(nullptr, wait, stop_);
  stop_.ThrowIfRequested();
}

}  // namespace dyelist
