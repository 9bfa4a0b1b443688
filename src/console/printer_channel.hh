#pragma once
// The printer as a text channel: 80 columns, CR LF line ends, a line end of its own after a
// printable byte in column 80, and every byte sent to the port at once.

#include <cstdint>
#include <optional>

#include "console/printer_port.hh"
#include "console/program_exit.hh"
#include "console/text_channel.hh"

namespace dyelist {

class PrinterChannel final : public TextChannel {
 public:
  static constexpr int kWidth = 80;

  // Failures are reported as `statement`.
  PrinterChannel(PrinterPort& port, int statement) : port_(port), statement_(statement) {}
  ~PrinterChannel() override;
  PrinterChannel(const PrinterChannel&) = delete;
  PrinterChannel& operator=(const PrinterChannel&) = delete;

  int Column() const override { return column_; }
  int LineWidth() const override { return kWidth; }

  bool IsOpen() const { return open_; }

  // Closes the port when it is open; the next byte opens it again. Sends nothing.
  std::optional<DeviceError> Close();

 protected:
  void Write(std::string_view text) override;
  void LineEnd() override { Send('\r'); }

 private:
  // One byte of text, with the line-end and column rules.
  void Send(std::uint8_t byte);
  // One byte to the port, opening it first when needed.
  void Emit(std::uint8_t byte);
  [[noreturn]] void Fail(int error);

  PrinterPort& port_;
  int statement_;
  bool open_ = false;
  int column_ = 1;
  bool after_cr_ = false;  // the last byte sent was a CR, and its LF went with it
};

}  // namespace dyelist
