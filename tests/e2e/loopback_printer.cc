/*
 * Plays the printer's end of a network queue: the socket listens from the constructor on, so a
 * sender can connect and wait in the backlog before the test calls Receive(). That call takes one
 * connection, reads it until the sender ends its stream and gives its bytes as one job, with a
 * single deadline for the wait and the reading together. JobWaiting() looks at the backlog without
 * taking anything.
 */
#include "loopback_printer.hh"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace dyelist::e2e {
namespace {

using SteadyClock = std::chrono::steady_clock;

int MillisecondsLeft(SteadyClock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  // A negative time would make poll() wait for ever; 0 makes it look once and return.
  return left < 0 ? 0 : static_cast<int>(left);
}

// Waits until `fd` can be read or `deadline` has passed.
bool Readable(int fd, SteadyClock::time_point deadline) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

}  // namespace

LoopbackPrinter::LoopbackPrinter() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof(address);
  if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
      listen(listener_, 4) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    // Copied before close(), which may overwrite errno.
    const std::string error = std::strerror(errno);
    close(listener_);
    throw std::runtime_error("cannot listen on the loopback interface: " + error);
  }
  // Port 0 left the choice to the kernel, so the real number is read back.
  port_ = ntohs(address.sin_port);
}

LoopbackPrinter::~LoopbackPrinter() {
  close(listener_);
}

std::string LoopbackPrinter::Uri() const {
  return "socket://127.0.0.1:" + std::to_string(port_);
}

std::optional<std::string> LoopbackPrinter::Receive(int limit_ms) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(limit_ms);
  if (!Readable(listener_, deadline)) return std::nullopt;
  const int job = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (job < 0) return std::nullopt;
  std::string bytes;
  bool ended = false;
  while (!ended && Readable(job, deadline)) {
    char buffer[4096];
    const ssize_t n = recv(job, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Only 0 is the sender's orderly end; after an error the job counts as cut off and its bytes
      // are not returned.
      ended = n == 0;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  // Closing tells the backend, which waits for it, that the printer has taken everything.
  close(job);
  if (!ended) return std::nullopt;
  return bytes;
}

bool LoopbackPrinter::JobWaiting() const {
  pollfd p{listener_, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

}  // namespace dyelist::e2e
