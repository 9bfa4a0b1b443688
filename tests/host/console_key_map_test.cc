// The Windows console's key reports as PC keys, and the PC keys the terminal decoder gives for
// the same key presses.

#include "host/console_key_map.hh"

#include <gtest/gtest.h>

#include <string>

#include "host/key_decoder.hh"

namespace dyelist {
namespace {

using namespace console_key;

// The left-hand keys stand for plain Ctrl and Alt. The table names a right-hand one itself where
// it must give the same key, as in "right Alt+0".
constexpr std::uint32_t kCtrl = kLeftCtrl;
constexpr std::uint32_t kAlt = kLeftAlt;
// Windows reports AltGr as right Alt together with left Ctrl. The table expects '@' from this pair
// with Q, so the two together must not count as an Alt or Ctrl combination, while right Alt by
// itself still makes 0 into F10.
constexpr std::uint32_t kAltGr = kRightAlt | kLeftCtrl;

// Gives a key as text so that a failed comparison can be read. The prefix keeps the two kinds
// apart: Extended(68), which is F10, shows as "x68", and the character 'D', also 68, as "c68".
std::string Show(const std::optional<Key>& key) {
  if (!key) return "nothing";
  return key->IsExtended() ? "x" + std::to_string(key->scan) : "c" + std::to_string(key->code);
}

// Builds a key press; a test that needs a release clears `down` on the result. `c` is the
// character reported with the key, 0 when there is none, and `state` holds the modifier bits, none
// by default.
ConsoleKeyEvent Press(std::uint16_t vk, std::uint16_t scan_code, char16_t c,
                      std::uint32_t state = 0) {
  return {.down = true,
          .virtual_key = vk,
          .scan_code = scan_code,
          .character = c,
          .control_state = state};
}

// Checks single presses against literal PC keys. The character in the report does not always
// decide: Esc with character 0 still gives 27, Ctrl+Backspace gives 8 although its character is
// 0x7F, and Alt+X carries 'x' but gives the extended key 45.
TEST(ConsoleKeyMap, KeyReportsAsPcKeys) {
  struct Case {
    const char* name;
    ConsoleKeyEvent event;
    std::optional<Key> key;
  } cases[] = {
      // Function keys, alone and with a modifier.
      {"F1", Press(0x70, 0x3B, 0), Key::Extended(59)},
      {"F10", Press(0x79, 0x44, 0), Key::Extended(68)},
      {"F11", Press(0x7A, 0x57, 0), Key::Extended(133)},
      {"F12", Press(0x7B, 0x58, 0), Key::Extended(134)},
      {"Shift+F1", Press(0x70, 0x3B, 0, kShift), Key::Extended(84)},
      {"Ctrl+F10", Press(0x79, 0x44, 0, kCtrl), Key::Extended(103)},
      {"Alt+F12", Press(0x7B, 0x58, 0, kAlt), Key::Extended(140)},
      // Cursor and editing keys, also from the keypad (NumLock off) and with Ctrl.
      {"Up", Press(0x26, 0x48, 0), Key::Extended(72)},
      {"Down", Press(0x28, 0x50, 0, kEnhanced), Key::Extended(80)},
      {"Left", Press(0x25, 0x4B, 0), Key::Extended(75)},
      {"Right", Press(0x27, 0x4D, 0), Key::Extended(77)},
      {"Home", Press(0x24, 0x47, 0), Key::Extended(71)},
      {"End", Press(0x23, 0x4F, 0), Key::Extended(79)},
      {"PgUp", Press(0x21, 0x49, 0), Key::Extended(73)},
      {"PgDn", Press(0x22, 0x51, 0), Key::Extended(81)},
      {"Ins", Press(0x2D, 0x52, 0), Key::Extended(82)},
      {"Del", Press(0x2E, 0x53, 0), Key::Extended(83)},
      {"Shift+Up", Press(0x26, 0x48, 0, kShift), Key::Extended(72)},
      {"Ctrl+Left", Press(0x25, 0x4B, 0, kCtrl), Key::Extended(115)},
      {"Ctrl+Right", Press(0x27, 0x4D, 0, kRightCtrl), Key::Extended(116)},
      {"Ctrl+End", Press(0x23, 0x4F, 0, kCtrl), Key::Extended(117)},
      {"Ctrl+PgDn", Press(0x22, 0x51, 0, kCtrl), Key::Extended(118)},
      {"Ctrl+Home", Press(0x24, 0x47, 0, kCtrl), Key::Extended(119)},
      {"Ctrl+PgUp", Press(0x21, 0x49, 0, kCtrl), Key::Extended(132)},
      // Keys by their virtual-key code: Esc comes without a character from some consoles.
      {"Esc without its character", Press(0x1B, 0x01, 0), Key::Char(27)},
      {"Esc", Press(0x1B, 0x01, 0x1B), Key::Char(27)},
      {"Enter", Press(0x0D, 0x1C, 0x0D), Key::Char(13)},
      {"keypad Enter", Press(0x0D, 0x1C, 0x0D, kEnhanced), Key::Char(13)},
      {"Ctrl+Enter", Press(0x0D, 0x1C, 0x0A, kCtrl), Key::Char(10)},
      {"Backspace", Press(0x08, 0x0E, 0x08), Key::Char(8)},
      {"Ctrl+Backspace", Press(0x08, 0x0E, 0x7F, kCtrl), Key::Char(8)},
      {"Tab", Press(0x09, 0x0F, 0x09), Key::Char(9)},
      {"Ctrl+Tab", Press(0x09, 0x0F, 0, kCtrl), std::nullopt},
      // Characters: ASCII, Ctrl with a letter, code page 437 and AltGr.
      {"a", Press(0x41, 0x1E, u'a'), Key::Char('a')},
      {"Shift+1", Press(0x31, 0x02, u'!', kShift), Key::Char('!')},
      {"Space", Press(0x20, 0x39, u' '), Key::Char(' ')},
      {"Ctrl+K", Press(0x4B, 0x25, 0x0B, kCtrl), Key::Char(11)},
      {"keypad 7, NumLock on", Press(0x67, 0x47, u'7'), Key::Char('7')},
      {"e acute", Press(0xDE, 0x28, u'\u00E9'), Key::Char(130)},
      {"pound sign", Press(0x33, 0x04, u'\u00A3', kShift), Key::Char(156)},
      {"AltGr+Q, a German @", Press(0x51, 0x10, u'@', kAltGr), Key::Char('@')},
      {"AltGr+2, a Polish e ogonek", Press(0x45, 0x12, u'\u0119', kAltGr), std::nullopt},
      {"a glyph below 32", Press(0x00, 0x00, u'\u263A'), std::nullopt},
      {"a character beyond the page", Press(0x00, 0x00, u'\u4E2D'), std::nullopt},
      {"half a surrogate pair", Press(0x00, 0x00, u'\xD83D'), std::nullopt},
      {"Ctrl+2 (character 0)", Press(0x32, 0x03, 0, kCtrl), std::nullopt},
      // Alt: 0 is F10, the other digits and the letters are the PC's Alt codes.
      {"Alt+0", Press(0x30, 0x0B, u'0', kAlt), Key::Extended(68)},
      {"right Alt+0", Press(0x30, 0x0B, u'0', kRightAlt), Key::Extended(68)},
      {"Alt+1", Press(0x31, 0x02, u'1', kAlt), Key::Extended(120)},
      {"Alt+9", Press(0x39, 0x0A, u'9', kAlt), Key::Extended(128)},
      {"Alt+X", Press(0x58, 0x2D, u'x', kAlt), Key::Extended(45)},
      {"Alt+comma", Press(0xBC, 0x33, u',', kAlt), std::nullopt},
      // Modifiers alone, and keys that stand for no PC key.
      {"Shift", Press(0x10, 0x2A, 0, kShift), std::nullopt},
      {"Ctrl", Press(0x11, 0x1D, 0, kCtrl), std::nullopt},
      {"Alt", Press(0x12, 0x38, 0, kAlt), std::nullopt},
      {"right Alt", Press(0xA5, 0x38, 0, kRightAlt), std::nullopt},
      {"Caps Lock", Press(0x14, 0x3A, 0), std::nullopt},
      {"Windows key", Press(0x5B, 0x5B, 0), std::nullopt},
      {"NumLock", Press(0x90, 0x45, 0), std::nullopt},
      {"Pause", Press(0x13, 0x45, 0), std::nullopt},
      {"keypad 5, NumLock off", Press(0x0C, 0x4C, 0), std::nullopt},
      {"Home as Wine reads ESC[1~", Press(0x00, 0x00, 0), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(MapConsoleKey(c.event)), Show(c.key)) << c.name;
  }
}

// Presses give keys and releases give none, with one exception: the release of Alt after a code
// was typed on the keypad. Windows delivers the composed character with that release, so dropping
// every release at the start would lose it.
TEST(ConsoleKeyMap, OnlyPressesCountButAltReleaseBringsItsComposedCharacter) {
  ConsoleKeyEvent release = Press(0x41, 0x1E, u'a');
  release.down = false;
  EXPECT_EQ(MapConsoleKey(release), std::nullopt);
  ConsoleKeyEvent f10_up = Press(0x79, 0x44, 0);
  f10_up.down = false;
  EXPECT_EQ(MapConsoleKey(f10_up), std::nullopt);
  // Alt held, 2 4 7 on the keypad, Alt released: the release brings the character.
  ConsoleKeyEvent alt_up = Press(0x12, 0x38, u'\u2248');
  alt_up.down = false;
  EXPECT_EQ(MapConsoleKey(alt_up), Key::Char(247));
  // The same release with character 0 is Alt let go with nothing composed, and must give no key.
  alt_up.character = 0;
  EXPECT_EQ(MapConsoleKey(alt_up), std::nullopt);
}

// Holds the two input paths together: a key with a modifier must give the same PC key from a
// console report as from xterm's bytes. All 15 keys are tried with all 4 modifiers. The parameter
// is 1 plus the sum of Shift 1, Alt 2 and Ctrl 4, so '7' is 1 + 2 + 4, Alt and Ctrl together.
TEST(ConsoleKeyMap, TheSamePcKeysAsTheTerminalDecoder) {
  // xterm's modifier parameter: 2 Shift, 3 Alt, 5 Ctrl; the console's control state for each.
  const std::pair<char, std::uint32_t> modifiers[] = {
      {'2', kShift}, {'3', kAlt}, {'5', kCtrl}, {'7', kCtrl | kAlt}};
  struct Named {
    std::string csi;  // the xterm sequence, with '_' for the modifier
    std::uint16_t vk;
  } keys[] = {
      {"\x1b[1;_A", 0x26},  {"\x1b[1;_B", 0x28},  {"\x1b[1;_C", 0x27},  {"\x1b[1;_D", 0x25},
      {"\x1b[1;_H", 0x24},  {"\x1b[1;_F", 0x23},  {"\x1b[5;_~", 0x21},  {"\x1b[6;_~", 0x22},
      {"\x1b[2;_~", 0x2D},  {"\x1b[3;_~", 0x2E},  {"\x1b[1;_P", 0x70},  {"\x1b[15;_~", 0x74},
      {"\x1b[21;_~", 0x79}, {"\x1b[23;_~", 0x7A}, {"\x1b[24;_~", 0x7B},
  };
  for (const Named& key : keys) {
    for (const auto& [parameter, state] : modifiers) {
      std::string bytes = key.csi;
      // Each `csi` holds one '_', so the search cannot fail. With '5', "\x1b[1;_D" becomes
      // "\x1b[1;5D", which is Ctrl+Left.
      bytes[bytes.find('_')] = parameter;
      KeyDecoder decoder;
      decoder.Feed(bytes);
      const std::optional<Key> decoded = decoder.Next();
      // Scan code and character are 0 here, so the mapping has to work from the virtual-key code
      // and the modifiers alone.
      EXPECT_EQ(Show(MapConsoleKey(Press(key.vk, 0, 0, state))), Show(decoded))
          << "vk " << key.vk << " with " << parameter;
    }
  }
}

}  // namespace
}  // namespace dyelist
