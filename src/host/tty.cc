#include "host/tty.hh"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace dyelist {
namespace {

void SetModes(int fd, const termios& modes, int when) {
  while (tcsetattr(fd, when, &modes) != 0 && errno == EINTR) {
  }
}

}  // namespace

Tty::Tty(int in_fd, int out_fd, const StopRequest& stop)
    : in_fd_(in_fd), out_fd_(out_fd), stop_(stop) {
  if (tcgetattr(in_fd_, &cooked_) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot read the terminal's modes");
  }
  raw_ = cooked_;
  raw_.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                         IXON | IXOFF);
  raw_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw_.c_lflag |= ISIG;
  raw_.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw_.c_cflag |= CS8;
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
}

// Keys typed before the switch stay readable: they are acted on when the menu polls.
void Tty::EnterRaw() {
  SetModes(in_fd_, raw_, TCSANOW);
}

void Tty::LeaveRaw(TimePoint until) {
  while (tcsetattr(in_fd_, TCSADRAIN, &cooked_) != 0 && errno == EINTR) {
    if (GiveUp(until)) {
      SetModes(in_fd_, cooked_, TCSANOW);
      return;
    }
  }
}

bool Tty::Write(std::string_view bytes, TimePoint until) {
  // What finishes a glyph that an earlier write gave up inside goes first: the terminal would
  // show the cut glyph as a bad character in the next place it writes to.
  std::string unfinished = std::move(unfinished_);
  unfinished_.clear();
  if (!unfinished.empty() && !WriteAll(unfinished, until)) return false;
  return WriteAll(bytes, until);
}

bool Tty::WriteAll(std::string_view bytes, TimePoint until) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(out_fd_, bytes.data(), bytes.size());
    if (n < 0 && errno != EINTR) return false;
    if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
    // Short of all of it, the write was interrupted.
    if (!bytes.empty() && GiveUp(until)) {
      std::size_t rest = 0;
      while (rest < bytes.size() && (static_cast<unsigned char>(bytes[rest]) & 0xC0) == 0x80) {
        ++rest;
      }
      unfinished_.assign(bytes.substr(0, rest));
      return false;
    }
  }
  return true;
}

Tty::ReadResult Tty::Read(std::string& out) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(in_fd_, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      return ReadResult::kData;
    }
    if (n < 0 && errno == EINTR) {
      stop_.ThrowIfRequested();
      continue;
    }
    // End of input, or an error such as EIO: the terminal has gone.
    return ReadResult::kGone;
  }
}

void Tty::DiscardInput() {
  while (tcflush(in_fd_, TCIFLUSH) != 0 && errno == EINTR) stop_.ThrowIfRequested();
}

bool Tty::GiveUp(TimePoint until) const {
  return stop_.Requested() && std::chrono::steady_clock::now() >= until;
}

std::optional<TerminalSize> Tty::Size() const {
  winsize ws{};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) {
    return std::nullopt;
  }
  return TerminalSize{ws.ws_row, ws.ws_col};
}

std::uint8_t Tty::Erase() const {
  const cc_t erase = cooked_.c_cc[VERASE];
  return erase == _POSIX_VDISABLE ? 127 : static_cast<std::uint8_t>(erase);
}

}  // namespace dyelist
