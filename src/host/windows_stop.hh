#pragma once
// The stop request of a Windows run: Ctrl+C and Ctrl+Break, closing the console window, logging
// off and shutting down. A handler that Windows calls on a thread of its own records the stop,
// signals an event that every wait of the program also waits on, and cuts short a transfer the
// program is blocked in (a write to a pipe nobody reads). For the events after which Windows
// ends the process, the handler waits, within the seconds Windows gives, until the run has
// completed its files.

#include <atomic>
#include <string_view>

#include "console/stop_request.hh"

namespace dyelist {

// Windows' own status of a program that Ctrl+C ended, which its console programs exit with.
inline constexpr unsigned long kStatusControlCExit = 0xC000013AUL;

class ConsoleStop final : public StopRequest {
 public:
  // Installs the handler for the object's life; there is never a second at a time.
  ConsoleStop();
  // Tells a waiting handler that the files are complete, and removes the handler.
  ~ConsoleStop() override;
  ConsoleStop(const ConsoleStop&) = delete;
  ConsoleStop& operator=(const ConsoleStop&) = delete;

  // SIGINT for Ctrl+C, SIGBREAK for Ctrl+Break, SIGTERM for a closed console, a log-off or a
  // shut-down; 0 while nothing has asked.
  int Reason() const override { return reason_.load(); }
  int ExitStatus() const override { return static_cast<int>(kStatusControlCExit); }

  // What asked, as a message names it ("Ctrl+C").
  std::string_view Name() const;

  // Signalled once a stop has been requested: a HANDLE, for WaitForMultipleObjects.
  void* Event() const { return event_; }

  // Asks for a stop as `reason` (SIGINT, SIGBREAK, SIGTERM) would, unless something asked
  // already, and cuts short the transfer that the thread which made this object is blocked in.
  // The handler asks this way for the console's events.
  void Request(int reason) override;

 private:
  static int __stdcall Handler(unsigned long ctrl_type);

  std::atomic<int> reason_{0};
  void* event_;     // manual reset: stays signalled
  void* finished_;  // signalled by the destructor
  void* thread_;    // the run's thread, whose blocked transfer a stop cancels
};

// What ended a wait of WaitOrStop.
enum class Woken { kHandle, kStop, kTimeout };

// Waits up to `milliseconds` for `handle` (a HANDLE; nullptr: for the time alone) and for the
// stop, whichever comes first. A ConsoleStop is waited on through its event; any other stop
// request (a test's) is asked every few milliseconds.
Woken WaitOrStop(void* handle, unsigned long milliseconds, const StopRequest& stop);

}  // namespace dyelist
