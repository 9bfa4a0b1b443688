/*
 * Turns renderer output and the emulator's screen into values a test can compare. PrintedText
 * strips the control sequences from the bytes, and ControlInText searches what is left for control
 * bytes. Mismatch works from the other end: it derives from a frame what a terminal should show
 * and holds the emulator's cells against that.
 */
#include "render_check.hh"

#include "console/cp437.hh"
#include "console/palette.hh"

namespace dyelist::testing {

std::string PrintedText(std::string_view out) {
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\x1b' || i + 1 >= out.size()) {
      text += out[i];
      continue;
    }
    if (out[i + 1] == '[') {
      std::size_t j = i + 2;
      // A sequence runs up to its first byte in 0x40-0x7E: in \x1b[0;93m the scan stops at the m,
      // and the outer ++i steps past it. A sequence cut off by the end of the output takes the
      // rest with it.
      while (j < out.size() && (static_cast<unsigned char>(out[j]) < 0x40 ||
                                static_cast<unsigned char>(out[j]) > 0x7E)) {
        ++j;
      }
      i = j;
    } else {
      text += out[i];  // an escape that is not a control sequence stays visible as an error
    }
  }
  return text;
}

int ControlInText(std::string_view out) {
  for (char c : PrintedText(out)) {
    // Unsigned, because UTF-8 bytes from 0x80 up could otherwise be negative and count as below
    // 32.
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) return b;
  }
  return -1;
}

std::string Mismatch(const e2e::VirtualTerminal& vt, const Frame& frame, bool ascii) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& want = frame.At(row, column);
      const ShownColours colours = Shown(want.foreground, want.background);
      std::uint8_t code = want.code == 0 ? ' ' : want.code;
      // Converts want.code itself, not the blank put in for code 0 above.
      if (ascii) code = static_cast<std::uint8_t>(Cp437ToAscii(want.code));
      const e2e::ShownCell got = vt.Cell(row, column);
      const e2e::ShownCell expected{code, colours.foreground, colours.background, colours.blink};
      if (got != expected) {
        return "row " + std::to_string(row) + " column " + std::to_string(column) + ": code " +
               std::to_string(got.code) + " fg " + std::to_string(got.foreground) + " bg " +
               std::to_string(got.background) + " blink " + std::to_string(got.blink) +
               ", wanted code " + std::to_string(code) + " fg " +
               std::to_string(colours.foreground) + " bg " + std::to_string(colours.background) +
               " blink " + std::to_string(colours.blink);
      }
    }
  }
  return {};
}

}  // namespace dyelist::testing
