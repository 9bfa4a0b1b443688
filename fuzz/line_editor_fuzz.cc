// Random keys into ReadItem and ReadLine: the editor never holds more than 255 characters, the
// screen's cursor stays on the screen, and the item parse accepts or refuses without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>

#include "console/console.hh"
#include "console/line_editor.hh"
#include "support/memory_file_system.hh"

namespace {

struct OutOfKeys {};

class FuzzTerminal : public dyelist::Terminal {
 public:
  FuzzTerminal(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  void Present(const dyelist::Screen&, bool) override {}
  void Bell() override {}
  std::optional<dyelist::Key> ReadKey(int timeout_ms) override {
    if (pos_ + 1 >= size_) {
      if (timeout_ms == 0) return std::nullopt;
      throw OutOfKeys{};
    }
    const std::uint8_t a = data_[pos_++];
    const std::uint8_t b = data_[pos_++];
    // Byte pairs: an extended key when the first byte is 0, otherwise an ordinary character.
    return a == 0 ? dyelist::Key::Extended(b == 0 ? 1 : b) : dyelist::Key::Char(b);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

class NoClock : public dyelist::Clock {
 public:
  float SecondsSinceMidnight() override { return 0; }
  void Sleep(double) override {}
};

class NoTones : public dyelist::ToneDevice {
 public:
  void Play(const std::vector<dyelist::Note>&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  FuzzTerminal terminal(data + 3, size - 3);
  NoClock clock;
  NoTones tones;
  dyelist::testing::MemoryFileSystem files;  // empty: the editor opens no file
  dyelist::NoPrinterPort printer;
  const dyelist::NeverStop never;
  dyelist::Console con({terminal, clock, tones, files, printer, never});
  con.AssignSoftKey(10, dyelist::kQuitMarker + "\r");
  con.MoveCursor(1 + data[0] % 25, 1 + data[1] % 80);
  try {
    for (;;) {
      const std::string text = (data[2] & 1) ? con.ReadItem(" ") : con.ReadLine();
      if (text.size() > dyelist::LineEditor::kMaxEntry) std::abort();
      const dyelist::Screen& s = con.screen();
      if (s.CursorRow() < 1 || s.CursorRow() > 25 || s.Column() < 1 || s.Column() > 81) {
        std::abort();
      }
      if (auto item = dyelist::LineEditor::ParseItem(text); item && item->size() > text.size()) {
        std::abort();
      }
    }
  } catch (const OutOfKeys&) {
  }
  return 0;
}
