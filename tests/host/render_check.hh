#pragma once
// Helpers for reading renderer output in tests.

#include <string>
#include <string_view>

#include "host/frame.hh"
#include "virtual_terminal.hh"

namespace dyelist::testing {

// `out` without its escape sequences: what the terminal would print as text.
std::string PrintedText(std::string_view out);

// The first byte that a terminal would take as a control (below 32, 127, or a stray Esc) in
// the text of `out`, or -1.
int ControlInText(std::string_view out);

// An empty string when the emulator shows `frame` cell for cell (glyph, colours, blink),
// otherwise what differs first. `ascii`: compare with the ASCII stand-ins.
std::string Mismatch(const e2e::VirtualTerminal& vt, const Frame& frame, bool ascii = false);

}  // namespace dyelist::testing
