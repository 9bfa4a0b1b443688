#pragma once
// A network printer on the loopback interface, as CUPS's socket backend (AppSocket, the "port
// 9100" protocol) talks to one: a job is a connection whose bytes are the print data, ended when
// the sender shuts its side. The test owns the listening socket; the port is the kernel's choice.

#include <optional>
#include <string>

namespace dyelist::e2e {

class LoopbackPrinter {
 public:
  LoopbackPrinter();
  ~LoopbackPrinter();
  LoopbackPrinter(const LoopbackPrinter&) = delete;
  LoopbackPrinter& operator=(const LoopbackPrinter&) = delete;

  // The device URI of a queue that prints here.
  std::string Uri() const;

  // The bytes of the next job, once its sender has finished; nothing when no job has come and
  // ended within `limit_ms`.
  std::optional<std::string> Receive(int limit_ms);

  // Whether a job's connection is waiting to be taken now.
  bool JobWaiting() const;

 private:
  int listener_ = -1;
  int port_ = 0;
};

}  // namespace dyelist::e2e
