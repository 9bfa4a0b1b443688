#pragma once
// A pseudo-terminal as a printer device: the slave side is the device the printer opens, and the
// test reads what was printed at the master.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace dyelist::testing {

struct PrinterPty {
  PrinterPty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    slave_path = ::ptsname(master);
    // Held open so that the line stays up between the printer's opening and closing.
    slave = ::open(slave_path.c_str(), O_RDWR | O_NOCTTY);
  }
  ~PrinterPty() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  PrinterPty(const PrinterPty&) = delete;
  PrinterPty& operator=(const PrinterPty&) = delete;

  // Up to `count` bytes, waiting at most two seconds for each piece.
  std::string ReadAtMaster(std::size_t count) const {
    std::string got;
    char buf[4096];
    while (got.size() < count) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }

  int master = -1;
  int slave = -1;
  std::string slave_path;
};

}  // namespace dyelist::testing
