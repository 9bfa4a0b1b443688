#pragma once
// The PC keyboard's cursor, editing and function keys with the scan code each reports alone and
// with Shift, Ctrl or Alt: one table for every host that turns its own key reports into PC keys
// (the terminal's escape sequences, the Windows console's virtual keys).

#include <cstdint>

#include "console/keys.hh"

namespace dyelist::pc {

struct ModScans {
  std::uint8_t plain, shift, ctrl, alt;
};

inline constexpr ModScans kUp = {scan::kUp, scan::kUp, 141, 152};
inline constexpr ModScans kDown = {scan::kDown, scan::kDown, 145, 160};
inline constexpr ModScans kRight = {scan::kRight, scan::kRight, scan::kCtrlRight, 157};
inline constexpr ModScans kLeft = {scan::kLeft, scan::kLeft, scan::kCtrlLeft, 155};
inline constexpr ModScans kHome = {scan::kHome, scan::kHome, scan::kCtrlHome, 151};
inline constexpr ModScans kEnd = {scan::kEnd, scan::kEnd, scan::kCtrlEnd, 159};
inline constexpr ModScans kPageUp = {scan::kPageUp, scan::kPageUp, scan::kCtrlPageUp, 153};
inline constexpr ModScans kPageDown = {scan::kPageDown, scan::kPageDown, scan::kCtrlPageDown, 161};
inline constexpr ModScans kIns = {scan::kIns, scan::kIns, 146, 162};
inline constexpr ModScans kDel = {scan::kDel, scan::kDel, 147, 163};

// F1-F12.
constexpr ModScans F(int n) {
  if (n >= 11) {
    const auto i = static_cast<std::uint8_t>(n - 11);
    return {static_cast<std::uint8_t>(scan::kF11 + i), static_cast<std::uint8_t>(135 + i),
            static_cast<std::uint8_t>(137 + i), static_cast<std::uint8_t>(139 + i)};
  }
  const auto i = static_cast<std::uint8_t>(n - 1);
  return {static_cast<std::uint8_t>(scan::kF1 + i), static_cast<std::uint8_t>(84 + i),
          static_cast<std::uint8_t>(94 + i), static_cast<std::uint8_t>(104 + i)};
}

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The scan code of a key pressed with `mods`: Ctrl wins over Alt, Alt over Shift, as a PC
// keyboard reports one combination only.
constexpr std::uint8_t ScanWith(const ModScans& scans, Modifiers mods) {
  if (mods.ctrl) return scans.ctrl;
  if (mods.alt) return scans.alt;
  if (mods.shift) return scans.shift;
  return scans.plain;
}

}  // namespace dyelist::pc
