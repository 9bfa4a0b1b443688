#include "host/console_key_map.hh"

#include "console/cp437.hh"

namespace dyelist {
namespace {

// The console's virtual-key codes that matter here.
namespace vk {
constexpr std::uint16_t kBack = 0x08;
constexpr std::uint16_t kTab = 0x09;
constexpr std::uint16_t kReturn = 0x0D;
constexpr std::uint16_t kShift = 0x10;
constexpr std::uint16_t kControl = 0x11;
constexpr std::uint16_t kMenu = 0x12;  // Alt
constexpr std::uint16_t kCapital = 0x14;
constexpr std::uint16_t kEscape = 0x1B;
constexpr std::uint16_t kPrior = 0x21;
constexpr std::uint16_t kNext = 0x22;
constexpr std::uint16_t kEnd = 0x23;
constexpr std::uint16_t kHome = 0x24;
constexpr std::uint16_t kLeft = 0x25;
constexpr std::uint16_t kUp = 0x26;
constexpr std::uint16_t kRight = 0x27;
constexpr std::uint16_t kDown = 0x28;
constexpr std::uint16_t kInsert = 0x2D;
constexpr std::uint16_t kDelete = 0x2E;
constexpr std::uint16_t k0 = 0x30;
constexpr std::uint16_t k1 = 0x31;
constexpr std::uint16_t k9 = 0x39;
constexpr std::uint16_t kA = 0x41;
constexpr std::uint16_t kZ = 0x5A;
constexpr std::uint16_t kLeftWin = 0x5B;
constexpr std::uint16_t kRightWin = 0x5C;
constexpr std::uint16_t kF1 = 0x70;
constexpr std::uint16_t kF12 = 0x7B;
constexpr std::uint16_t kNumLock = 0x90;
constexpr std::uint16_t kScroll = 0x91;
constexpr std::uint16_t kLeftShift = 0xA0;  // to 0xA5, the right Alt
constexpr std::uint16_t kRightMenu = 0xA5;
}  // namespace vk

// The PC's Alt with 1 to 9; Alt+0 is F10 instead.
constexpr std::uint8_t kAlt1 = 120;

struct ExtendedKey {
  std::uint16_t virtual_key;
  ScanCodes scans;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {vk::kUp, pc_key::kUp},        {vk::kDown, pc_key::kDown},     {vk::kLeft, pc_key::kLeft},
    {vk::kRight, pc_key::kRight},  {vk::kHome, pc_key::kHome},     {vk::kEnd, pc_key::kEnd},
    {vk::kPrior, pc_key::kPageUp}, {vk::kNext, pc_key::kPageDown}, {vk::kInsert, pc_key::kIns},
    {vk::kDelete, pc_key::kDel},
};

bool IsModifierAlone(std::uint16_t key) {
  return key == vk::kShift || key == vk::kControl || key == vk::kMenu || key == vk::kCapital ||
         key == vk::kLeftWin || key == vk::kRightWin || key == vk::kNumLock || key == vk::kScroll ||
         (key >= vk::kLeftShift && key <= vk::kRightMenu);
}

// A typed character as the keyboard gives it: ASCII as it is (Ctrl with a letter gives its
// control code), the rest by its code page 437 glyph. Glyphs of codes below 32 cannot be typed:
// those codes are Enter, Esc, Backspace and so on.
std::optional<Key> Character(char16_t c) {
  if (c == 0) return std::nullopt;  // character 0 would read as an extended key
  if (c < 0x80) return Key::Char(static_cast<std::uint8_t>(c));
  if (c >= 0xD800 && c <= 0xDFFF) return std::nullopt;  // beyond code page 437 in any case
  const std::optional<std::uint8_t> code = UnicodeToCp437(c);
  if (!code || *code < 32) return std::nullopt;
  return Key::Char(*code);
}

}  // namespace

std::optional<Key> MapConsoleKey(const ConsoleKeyEvent& event) {
  using namespace console_key;
  const std::uint16_t key = event.virtual_key;
  if (!event.down) {
    // A character composed with Alt and the numeric keypad comes with the release of Alt.
    if (key == vk::kMenu) return Character(event.character);
    return std::nullopt;
  }
  if (IsModifierAlone(key)) return std::nullopt;
  const bool shift = (event.control_state & kShift) != 0;
  const bool ctrl = (event.control_state & (kLeftCtrl | kRightCtrl)) != 0;
  const bool alt = (event.control_state & (kLeftAlt | kRightAlt)) != 0;
  for (const ExtendedKey& extended : kExtendedKeys) {
    if (extended.virtual_key == key) return Key::Extended(extended.scans.With(shift, ctrl, alt));
  }
  if (key >= vk::kF1 && key <= vk::kF12) {
    return Key::Extended(pc_key::F(key - vk::kF1 + 1).With(shift, ctrl, alt));
  }
  switch (key) {
    case vk::kEscape:
      return Key::Char(chr::kEsc);
    case vk::kReturn:
      return Key::Char(ctrl ? chr::kCtrlEnter : chr::kEnter);
    case vk::kBack:
      return Key::Char(chr::kBackspace);
    case vk::kTab:
      // Ctrl+Tab and Alt+Tab are no PC characters.
      return ctrl || alt ? std::nullopt : std::optional<Key>(Key::Char(chr::kTab));
    default:
      break;
  }
  // Ctrl and Alt together with a character is AltGr: the character is typed.
  if (alt && !ctrl) {
    if (key == vk::k0) return Key::Extended(scan::kF10);
    if (key >= vk::k1 && key <= vk::k9) {
      return Key::Extended(static_cast<std::uint8_t>(kAlt1 + (key - vk::k1)));
    }
    // The PC reports Alt with a letter as the key's own scan code.
    if (key >= vk::kA && key <= vk::kZ && event.scan_code != 0 && event.scan_code < 0x80) {
      return Key::Extended(static_cast<std::uint8_t>(event.scan_code));
    }
    return std::nullopt;
  }
  return Character(event.character);
}

}  // namespace dyelist
