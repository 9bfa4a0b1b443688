#pragma once
// The ways a program run ends early: a device failure that the error report must show, and an
// end requested from deep inside a screen (a signal, the terminal gone).

#include <stdexcept>
#include <string>

namespace dyelist {

// A failing file or printer operation. `statement` identifies the failing operation in the
// report ("in line N ... at address XXXX:XXXX").
class DeviceError : public std::runtime_error {
 public:
  DeviceError(std::string message, int statement)
      : std::runtime_error(message), message_(std::move(message)), statement_(statement) {}
  const std::string& Message() const { return message_; }
  int Statement() const { return statement_; }

 private:
  std::string message_;
  int statement_;
};

// Ends the run at once with `status`, unwinding to the step loop, which closes all files.
struct ProgramExit {
  int status;
};

}  // namespace dyelist
