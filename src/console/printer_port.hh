#pragma once
// The printer port: where the printer channel sends its bytes, one at a time.

#include <cstdint>

namespace dyelist {

// Each call returns 0 or a system error number; ETIMEDOUT means the printer did not take a byte
// in time.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;

  virtual int Open() = 0;
  virtual int Write(std::uint8_t byte) = 0;

  // Closes the port and reports whether everything sent reached the printer. Sends nothing.
  virtual int Close() = 0;

  // Closes the port after a failure that has been reported already, as quickly as possible.
  virtual void Abandon() = 0;
};

}  // namespace dyelist
