#include "console/printer_channel.hh"

#include <string>

#include "console/control_bytes.hh"
#include "console/device_errors.hh"

namespace dyelist {
namespace {

using chr::kBackspace;
using chr::kCr;
using chr::kLf;

}  // namespace

PrinterChannel::~PrinterChannel() {
  if (open_) port_.Abandon();
}

void PrinterChannel::Write(std::string_view text) {
  for (char c : text) Send(static_cast<std::uint8_t>(c));
}

void PrinterChannel::Send(std::uint8_t byte) {
  if (byte == kLf && after_cr_) {
    after_cr_ = false;  // a CR has brought its LF already
    return;
  }
  Emit(byte);
  after_cr_ = false;
  if (byte == kCr) {
    Emit(kLf);
    column_ = 1;
    after_cr_ = true;
  } else if (byte >= ' ') {
    if (column_ == kWidth) {
      Send(kCr);
    } else {
      ++column_;
    }
  } else if (byte == kBackspace && column_ > 1) {
    --column_;
  }
}

void PrinterChannel::Emit(std::uint8_t byte) {
  if (!open_) {
    if (const int error = port_.Open(); error != 0) Fail(error);
    open_ = true;
  }
  if (const int error = port_.Write(byte); error != 0) {
    // What was printed stays printed; the port is let go at once, so that closing it at the
    // end adds no wait and no second report.
    port_.Abandon();
    open_ = false;
    column_ = 1;
    after_cr_ = false;
    Fail(error);
  }
}

void PrinterChannel::Fail(int error) {
  throw DeviceError(std::string(DeviceErrorMessage(error, DeviceUse::kPrinter)), statement_);
}

std::optional<DeviceError> PrinterChannel::Close() {
  if (!open_) return std::nullopt;
  open_ = false;
  column_ = 1;
  after_cr_ = false;
  if (const int error = port_.Close(); error != 0) {
    return DeviceError(std::string(DeviceErrorMessage(error, DeviceUse::kPrinter)), statement_);
  }
  return std::nullopt;
}

}  // namespace dyelist
