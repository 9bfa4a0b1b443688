// Random Put, PutLine and TabTo on the printer channel: no printed line is longer than 80
// bytes, every CR is followed by an LF, and the column stays within 1-80.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/printer_channel.hh"
#include "console/printer_port.hh"

namespace {

// Fuzz input becomes a series of printer operations whose output bytes are captured in memory. The
// channel's own column is checked after each operation, and the captured bytes are scanned once
// the channel has closed. A broken rule aborts, which the fuzzer reports as a crash.
class CapturePort : public dyelist::PrinterPort {
 public:
  int Open() override { return 0; }
  int Write(std::uint8_t byte) override {
    bytes.push_back(static_cast<char>(byte));
    return 0;
  }
  int Close() override { return 0; }
  void Abandon() override {}
  std::string bytes;
};

void CheckPrinted(std::string_view bytes) {
  int column = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(bytes[i]);
    if (c == '\r') {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') std::abort();
      column = 1;
      ++i;
    } else if (c == 8) {
      if (column > 1) --column;
    } else if (c >= 32) {
      // `column` is where the next character goes: the 80th moves it to 81, an 81st to 82, which
      // aborts.
      if (++column > 81) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CapturePort port;
  {
    dyelist::PrinterChannel printer(port, 1);
    std::size_t i = 0;
    while (i + 2 <= size) {
      const std::uint8_t op = data[i++];
      // Up to 119 bytes, enough to overrun a line, cut to what remains.
      const std::size_t length = data[i++] % 120;
      const std::size_t n = length < size - i ? length : size - i;
      const std::string_view text(reinterpret_cast<const char*>(data + i), n);
      i += n;
      switch (op % 3) {
        case 0:
          printer.Put(text);
          break;
        case 1:
          printer.PutLine(text);
          break;
        default:
          // Here `op` is 2 to 254, so targets run from -38 to 214, beyond both edges.
          printer.TabTo(static_cast<int>(op) - 40);
          break;
      }
      if (printer.Column() < 1 || printer.Column() > 80) std::abort();
    }
    printer.Close();
  }
  CheckPrinted(port.bytes);
  return 0;
}
