#pragma once
// The controlling terminal's modes and bytes: raw mode in and out, reads and writes that notice
// when the terminal has gone, and its size.

#include <termios.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/stop_request.hh"

namespace dyelist {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

class Tty {
 public:
  // Reads the modes of `in_fd` as they are now (throws std::system_error when it is no terminal).
  // `stop` tells when the run is being stopped.
  Tty(int in_fd, int out_fd, const StopRequest& stop);
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  // The modes found at start, and the raw ones: no echo, no line editing, no flow control, no
  // output processing, but ISIG kept so that Ctrl+C, Ctrl+Z and Ctrl+\ still raise signals.
  const termios& Cooked() const { return cooked_; }
  const termios& Raw() const { return raw_; }

  using TimePoint = std::chrono::steady_clock::time_point;

  // Once the run is being stopped, a terminal that does not take its output (a stalled
  // connection) must not hold off the end: a write or a wait that a signal interrupts gives up,
  // if `until` has passed (the default: at once).

  void EnterRaw();
  // Back to the modes found at start, once the output written so far has gone out.
  void LeaveRaw(TimePoint until = {});

  // Writes all of `bytes`; false when the terminal has gone, or when a stopping run gave up. A
  // glyph that giving up cut in two is finished by the next write.
  bool Write(std::string_view bytes, TimePoint until = {});

  enum class ReadResult { kData, kGone };
  // Appends what one read gives (call when poll says the terminal is readable).
  ReadResult Read(std::string& out);

  // Drops what has been typed and not read yet.
  void DiscardInput();

  // The terminal's size, when it tells it.
  std::optional<TerminalSize> Size() const;

  // The byte that the terminal's Backspace sends (VERASE).
  std::uint8_t Erase() const;

  int InFd() const { return in_fd_; }

 private:
  bool WriteAll(std::string_view bytes, TimePoint until);

  // Once the run is being stopped and `until` has passed.
  bool GiveUp(TimePoint until) const;

  int in_fd_;
  int out_fd_;
  const StopRequest& stop_;
  termios cooked_{};
  termios raw_{};
  std::string unfinished_;  // the rest of a glyph that a write gave up inside
};

}  // namespace dyelist
