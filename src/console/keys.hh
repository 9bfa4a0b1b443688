#pragma once
// PC keys as the keyboard reports them: an ordinary character, or character 0 and a scan code.

#include <cstdint>
#include <string>
#include <string_view>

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

namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1-F10 are 59-68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPageDown = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kCtrlPageUp = 132;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
}  // namespace scan

namespace chr {
inline constexpr std::uint8_t kBell = 7;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kCtrlEnter = 10;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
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
