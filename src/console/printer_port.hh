#pragma once
// The printer port: where the printer channel sends its bytes, one at a time.

#include <cerrno>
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

// A printer that is never there, for runs that print nothing (batch mode).
class NoPrinterPort final : public PrinterPort {
 public:
  int Open() override { return ENODEV; }
  int Write(std::uint8_t) override { return ENODEV; }
  int Close() override { return 0; }
  void Abandon() override {}
};

}  // namespace dyelist
