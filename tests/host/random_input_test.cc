// Random bytes into the key decoder and random screens into the renderer: nothing crashes,
// every key is a real key, nothing is held for ever, and no cell content reaches the terminal
// as a control byte.

#include <gtest/gtest.h>

#include <random>

#include "host/key_decoder.hh"
#include "host/renderer.hh"
#include "render_check.hh"
#include "virtual_terminal.hh"

namespace dyelist {
namespace {

// Bytes that make up sequences, so that random strings often come close to real ones.
constexpr std::string_view kAlphabet =
    "\x1b\x1b\x1b[[[OO~~;;0123456789ABCDFHPQRSabcdu^$\r\n\x7f\x08";

TEST(RandomInput, DecoderTakesAnyBytes) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> length(1, 24);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::bernoulli_distribution from_alphabet(0.7);
  KeyDecoder d;
  for (int round = 0; round < 300'000; ++round) {
    std::string bytes;
    for (int n = length(rng); n > 0; --n) {
      bytes += from_alphabet(rng) ? kAlphabet[pick(rng)] : static_cast<char>(byte(rng));
    }
    d.Feed(bytes);
    const bool timed_out = round % 3 == 0;
    for (std::optional<Key> k = d.Next(timed_out); k; k = d.Next(timed_out)) {
      ASSERT_TRUE(k->IsExtended() ? k->scan != 0 : k->code != 0) << "a key of code 0, scan 0";
    }
    if (timed_out) {
      ASSERT_FALSE(d.Waiting()) << "bytes held after the timeout";
    }
  }
}

TEST(RandomInput, RendererTakesAnyScreen) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> code(0, 255), fg(0, 31), bg(0, 15), cell(0, Frame::kCells - 1),
      changes(0, 200), row(1, 25), column(1, 80);
  const TerminalProfile profiles[] = {{ColourDepth::kTrueColour},
                                      {ColourDepth::k256},
                                      {ColourDepth::kAnsi16, true, CursorStyle::kLinux},
                                      {ColourDepth::kAnsi16, false, CursorStyle::kDecscusr, false}};
  for (const TerminalProfile& p : profiles) {
    Renderer r(p);
    e2e::VirtualTerminal vt(25, 80);
    Frame f;
    for (int round = 0; round < 500; ++round) {
      for (int n = changes(rng); n > 0; --n) {
        f.cells[static_cast<std::size_t>(cell(rng))] =
            Cell{static_cast<std::uint8_t>(code(rng)), static_cast<std::uint8_t>(fg(rng)),
                 static_cast<std::uint8_t>(bg(rng))};
      }
      f.cursor_visible = round % 4 == 0;
      f.shape = round % 8 == 0 ? CursorShape::kHalfBlock : CursorShape::kUnderline;
      f.cursor_row = row(rng);
      f.cursor_column = column(rng);
      if (round % 97 == 0) r.Invalidate();
      std::string out;
      r.Render(f, out);
      ASSERT_EQ(testing::ControlInText(out), -1);
      vt.Feed(out);
      ASSERT_EQ(testing::Mismatch(vt, f, !p.utf8), "") << "round " << round;
      if (f.cursor_visible) {
        ASSERT_EQ(vt.CursorRow(), f.cursor_row);
        ASSERT_EQ(vt.CursorColumn(), f.cursor_column);
      }
    }
  }
}

}  // namespace
}  // namespace dyelist
