#pragma once
// PC keys as the keyboard reports them: an ordinary character, or character 0 and a scan code.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/control_bytes.hh"

namespace dyelist {

struct Key {
  std::uint8_t code = 0;  // the character; 0 for an extended key
  std::uint8_t scan = 0;  // the scan code of an extended key

  static constexpr Key Char(std::uint8_t c) { return Key{c, 0}; }
  static constexpr Key Extended(std::uint8_t s) { return Key{0, s}; }
  constexpr bool IsExtended() const { return code == 0; }

  // The text PollKey returns for this key: one character, or character 0 and the scan code.
  std::string Text() const {
    return IsExtended() ? std::string{'\0', static_cast<char>(scan)}
                        : std::string(1, static_cast<char>(code));
  }

  friend constexpr bool operator==(const Key&, const Key&) = default;
};

// The scan codes of a key alone and with Shift, Ctrl or Alt, as a PC keyboard reports them.
// Every key the program knows is named once here; the terminal's key decoder (and any other
// host's key table) maps what it reads onto these.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;

  // The scan code of the key pressed with these modifiers: Ctrl wins over Alt, Alt over Shift.
  constexpr std::uint8_t With(bool with_shift, bool with_ctrl, bool with_alt) const {
    return with_ctrl ? ctrl : with_alt ? alt : with_shift ? shift : plain;
  }
};

namespace pc_key {
inline constexpr ScanCodes kUp = {72, 72, 141, 152};
inline constexpr ScanCodes kDown = {80, 80, 145, 160};
inline constexpr ScanCodes kRight = {77, 77, 116, 157};
inline constexpr ScanCodes kLeft = {75, 75, 115, 155};
inline constexpr ScanCodes kHome = {71, 71, 119, 151};
inline constexpr ScanCodes kEnd = {79, 79, 117, 159};
inline constexpr ScanCodes kPageUp = {73, 73, 132, 153};
inline constexpr ScanCodes kPageDown = {81, 81, 118, 161};
inline constexpr ScanCodes kIns = {82, 82, 146, 162};
inline constexpr ScanCodes kDel = {83, 83, 147, 163};

// F1 to F12: F1-F10 are 59-68 (Shift 84-93, Ctrl 94-103, Alt 104-113), F11 and F12 133 and 134
// (Shift 135-136, Ctrl 137-138, Alt 139-140).
constexpr ScanCodes F(int n) {
  if (n >= 11) {
    const auto i = static_cast<std::uint8_t>(n - 11);
    return {static_cast<std::uint8_t>(133 + i), static_cast<std::uint8_t>(135 + i),
            static_cast<std::uint8_t>(137 + i), static_cast<std::uint8_t>(139 + i)};
  }
  const auto i = static_cast<std::uint8_t>(n - 1);
  return {static_cast<std::uint8_t>(59 + i), static_cast<std::uint8_t>(84 + i),
          static_cast<std::uint8_t>(94 + i), static_cast<std::uint8_t>(104 + i)};
}
}  // namespace pc_key

// The single codes the console and the screens look for.
namespace scan {
inline constexpr std::uint8_t kF1 = pc_key::F(1).plain;
inline constexpr std::uint8_t kF2 = pc_key::F(2).plain;
inline constexpr std::uint8_t kF3 = pc_key::F(3).plain;
inline constexpr std::uint8_t kF4 = pc_key::F(4).plain;
inline constexpr std::uint8_t kF5 = pc_key::F(5).plain;
inline constexpr std::uint8_t kF6 = pc_key::F(6).plain;
inline constexpr std::uint8_t kF7 = pc_key::F(7).plain;
inline constexpr std::uint8_t kF8 = pc_key::F(8).plain;
inline constexpr std::uint8_t kF9 = pc_key::F(9).plain;
inline constexpr std::uint8_t kF10 = pc_key::F(10).plain;
inline constexpr std::uint8_t kF11 = pc_key::F(11).plain;
inline constexpr std::uint8_t kF12 = pc_key::F(12).plain;
inline constexpr std::uint8_t kHome = pc_key::kHome.plain;
inline constexpr std::uint8_t kUp = pc_key::kUp.plain;
inline constexpr std::uint8_t kPageUp = pc_key::kPageUp.plain;
inline constexpr std::uint8_t kLeft = pc_key::kLeft.plain;
inline constexpr std::uint8_t kRight = pc_key::kRight.plain;
inline constexpr std::uint8_t kEnd = pc_key::kEnd.plain;
inline constexpr std::uint8_t kDown = pc_key::kDown.plain;
inline constexpr std::uint8_t kPageDown = pc_key::kPageDown.plain;
inline constexpr std::uint8_t kIns = pc_key::kIns.plain;
inline constexpr std::uint8_t kDel = pc_key::kDel.plain;
inline constexpr std::uint8_t kCtrlLeft = pc_key::kLeft.ctrl;
inline constexpr std::uint8_t kCtrlRight = pc_key::kRight.ctrl;
inline constexpr std::uint8_t kCtrlEnd = pc_key::kEnd.ctrl;
inline constexpr std::uint8_t kCtrlPageDown = pc_key::kPageDown.ctrl;
inline constexpr std::uint8_t kCtrlHome = pc_key::kHome.ctrl;
inline constexpr std::uint8_t kCtrlPageUp = pc_key::kPageUp.ctrl;
}  // namespace scan

// The characters of the keys that type one (the control bytes are in control_bytes.hh).
namespace chr {
inline constexpr std::uint8_t kEnter = kCr;
inline constexpr std::uint8_t kCtrlEnter = kLf;
inline constexpr std::uint8_t kQuitMarker = 247;
}  // namespace chr

// The one-character text that F10 types before its Enter.
inline const std::string kQuitMarker(1, static_cast<char>(chr::kQuitMarker));

// Whether an item read at a prompt where F10 quits is F10's. F10 types its text after whatever
// was typed before it, so an item that ends with the marker is the key that quits, not a name
// or an answer with a junk byte at its end.
inline bool IsQuitItem(std::string_view item) {
  return item.ends_with(static_cast<char>(chr::kQuitMarker));
}

// An answer where F10 does not quit (a question of the order form): F10 ends it as Enter does,
// and its marker is not part of it.
inline std::string WithoutQuitMarker(std::string answer) {
  if (IsQuitItem(answer)) answer.pop_back();
  return answer;
}

}  // namespace dyelist
