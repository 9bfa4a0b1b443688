#pragma once
// Turns the key reports of the Windows console (its KEY_EVENT records: virtual-key code, scan
// code, character and the state of the modifier keys) into PC keys. Pure, so that it is built
// and tested on every system; the console's own constants are restated here by value.
//
// Only presses count; a modifier key alone gives nothing. The cursor, editing and function keys
// go by virtual-key code through the table of PC keys the terminal's decoder uses too; Esc goes
// by its virtual-key code (some consoles give it no character); characters, AltGr ones
// included, through the code page 437 mapping the terminal uses. Alt+0 is F10, as Esc then 0 is
// in a terminal; Alt with a letter or a digit gives the PC's Alt code.

#include <cstdint>
#include <optional>

#include "console/keys.hh"

namespace dyelist {

struct ConsoleKeyEvent {
  bool down = true;
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;
  char16_t character = 0;  // UTF-16; 0 when the key gives none
  std::uint32_t control_state = 0;
};

namespace console_key {
// The console's dwControlKeyState bits.
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
inline constexpr std::uint32_t kEnhanced = 0x0100;
}  // namespace console_key

// The PC key of one key report, or nothing when it stands for none.
std::optional<Key> MapConsoleKey(const ConsoleKeyEvent& event);

}  // namespace dyelist
