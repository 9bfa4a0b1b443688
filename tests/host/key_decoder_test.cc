#include "host/key_decoder.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dyelist {
namespace {

constexpr Key X(std::uint8_t scan) {
  return Key::Extended(scan);
}
constexpr Key C(std::uint8_t code) {
  return Key::Char(code);
}

std::string Show(const std::vector<Key>& keys) {
  std::string s;
  for (const Key& k : keys) {
    s += k.IsExtended() ? "x" + std::to_string(k.scan) : "c" + std::to_string(k.code);
    s += ' ';
  }
  return s;
}

// Every key in `bytes`, fed in one piece, then with the Esc timeout run out.
std::vector<Key> Decode(std::string_view bytes, KeyDecoder::Options options = {}) {
  KeyDecoder d(options);
  d.Feed(bytes);
  std::vector<Key> keys;
  while (std::optional<Key> k = d.Next()) keys.push_back(*k);
  while (std::optional<Key> k = d.Next(/*timed_out=*/true)) keys.push_back(*k);
  EXPECT_FALSE(d.Waiting());
  return keys;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
};

const std::vector<Case>& Sequences() {
  static const std::vector<Case> cases = {
      {"CSI Up", "\x1b[A", {X(scan::kUp)}},
      {"CSI Down", "\x1b[B", {X(scan::kDown)}},
      {"CSI Right", "\x1b[C", {X(scan::kRight)}},
      {"CSI Left", "\x1b[D", {X(scan::kLeft)}},
      {"SS3 Up", "\x1bOA", {X(scan::kUp)}},
      {"SS3 Down", "\x1bOB", {X(scan::kDown)}},
      {"SS3 Right", "\x1bOC", {X(scan::kRight)}},
      {"SS3 Left", "\x1bOD", {X(scan::kLeft)}},
      {"Home CSI H", "\x1b[H", {X(scan::kHome)}},
      {"Home SS3 H", "\x1bOH", {X(scan::kHome)}},
      {"Home 1~", "\x1b[1~", {X(scan::kHome)}},
      {"Home 7~", "\x1b[7~", {X(scan::kHome)}},
      {"End CSI F", "\x1b[F", {X(scan::kEnd)}},
      {"End SS3 F", "\x1bOF", {X(scan::kEnd)}},
      {"End 4~", "\x1b[4~", {X(scan::kEnd)}},
      {"End 8~", "\x1b[8~", {X(scan::kEnd)}},
      {"Ins", "\x1b[2~", {X(scan::kIns)}},
      {"Del", "\x1b[3~", {X(scan::kDel)}},
      {"PgUp", "\x1b[5~", {X(scan::kPageUp)}},
      {"PgDn", "\x1b[6~", {X(scan::kPageDown)}},
      {"F1 SS3", "\x1bOP", {X(59)}},
      {"F2 SS3", "\x1bOQ", {X(60)}},
      {"F3 SS3", "\x1bOR", {X(61)}},
      {"F4 SS3", "\x1bOS", {X(62)}},
      {"F1 11~", "\x1b[11~", {X(59)}},
      {"F2 12~", "\x1b[12~", {X(60)}},
      {"F3 13~", "\x1b[13~", {X(61)}},
      {"F4 14~", "\x1b[14~", {X(62)}},
      {"F1 Linux", "\x1b[[A", {X(59)}},
      {"F2 Linux", "\x1b[[B", {X(60)}},
      {"F3 Linux", "\x1b[[C", {X(61)}},
      {"F4 Linux", "\x1b[[D", {X(62)}},
      {"F5 Linux", "\x1b[[E", {X(63)}},
      {"F5", "\x1b[15~", {X(63)}},
      {"F6", "\x1b[17~", {X(64)}},
      {"F7", "\x1b[18~", {X(65)}},
      {"F8", "\x1b[19~", {X(66)}},
      {"F9", "\x1b[20~", {X(67)}},
      {"F10", "\x1b[21~", {X(scan::kF10)}},
      {"F11", "\x1b[23~", {X(scan::kF11)}},
      {"F12", "\x1b[24~", {X(scan::kF12)}},
      {"xterm Ctrl+Left", "\x1b[1;5D", {X(scan::kCtrlLeft)}},
      {"xterm Ctrl+Right", "\x1b[1;5C", {X(scan::kCtrlRight)}},
      {"xterm Ctrl+End", "\x1b[1;5F", {X(scan::kCtrlEnd)}},
      {"xterm Ctrl+Home", "\x1b[1;5H", {X(scan::kCtrlHome)}},
      {"xterm Ctrl+Del", "\x1b[3;5~", {X(147)}},
      {"xterm Ctrl+PgUp", "\x1b[5;5~", {X(scan::kCtrlPageUp)}},
      {"xterm Ctrl+PgDn", "\x1b[6;5~", {X(scan::kCtrlPageDown)}},
      {"xterm Shift+Up is Up", "\x1b[1;2A", {X(scan::kUp)}},
      {"xterm Alt+Up", "\x1b[1;3A", {X(152)}},
      {"xterm Ctrl+Shift+Left is Ctrl+Left", "\x1b[1;6D", {X(scan::kCtrlLeft)}},
      {"xterm Shift+F1", "\x1b[1;2P", {X(84)}},
      {"xterm Ctrl+F10", "\x1b[21;5~", {X(103)}},
      {"xterm Alt+F12", "\x1b[24;3~", {X(140)}},
      {"old xterm Ctrl+Up", "\x1bO5A", {X(141)}},
      {"rxvt Ctrl+Left", "\x1bOd", {X(scan::kCtrlLeft)}},
      {"rxvt Ctrl+Right", "\x1bOc", {X(scan::kCtrlRight)}},
      {"rxvt Ctrl+Home", "\x1b[7^", {X(scan::kCtrlHome)}},
      {"rxvt Ctrl+End", "\x1b[8^", {X(scan::kCtrlEnd)}},
      {"rxvt Shift+Down is Down", "\x1b[b", {X(scan::kDown)}},
      {"rxvt Shift+F3", "\x1b[25~", {X(86)}},
      {"Enter", "\r", {C(chr::kEnter)}},
      {"keypad Enter", "\x1bOM", {C(chr::kEnter)}},
      {"line feed alone is Ctrl+Enter", "\n", {C(chr::kCtrlEnter)}},
      {"CR LF", "\r\n", {C(chr::kEnter), C(chr::kCtrlEnter)}},
      {"Ctrl+Enter CSI u", "\x1b[13;5u", {C(chr::kCtrlEnter)}},
      {"Ctrl+Enter modifyOtherKeys", "\x1b[27;5;13~", {C(chr::kCtrlEnter)}},
      {"Backspace DEL", "\x7f", {C(chr::kBackspace)}},
      {"Backspace BS", "\b", {C(chr::kBackspace)}},
      {"Tab", "\t", {C(chr::kTab)}},
      {"Ctrl+K", "\x0b", {C(11)}},
      {"Ctrl+Space dropped", std::string(1, '\0'), {}},
      {"lone Esc after the timeout", "\x1b", {C(chr::kEsc)}},
      {"Esc Esc", "\x1b\x1b", {C(chr::kEsc), C(chr::kEsc)}},
      {"Esc 0 is F10",
       "\x1b"
       "0",
       {X(scan::kF10)}},
      {"Esc then a letter", "\x1bx", {C(chr::kEsc), C('x')}},
      {"Esc [ alone", "\x1b[", {C(chr::kEsc), C('[')}},
      {"keys in a row", "a\x1b[Bb\x1bOPc", {C('a'), X(scan::kDown), C('b'), X(59), C('c')}},
      {"unknown CSI swallowed", "\x1b[99~x", {C('x')}},
      {"unknown CSI with private marker", "\x1b[?1;2cx", {C('x')}},
      {"bracketed paste marks swallowed", "\x1b[200~ab\x1b[201~", {C('a'), C('b')}},
      {"unknown SS3 swallowed", "\x1bOzx", {C('x')}},
      {"Esc O then Esc", "\x1bO\x1b[A", {C(chr::kEsc), C('O'), X(scan::kUp)}},
      {"unknown Linux F key swallowed", "\x1b[[Zx", {C('x')}},
      {"unfinished CSI dropped after the timeout", "\x1b[1;5", {}},
      {"overlong CSI dropped to its final byte", "\x1b[" + std::string(100, '1') + "xy", {C('y')}},
      {"overlong CSI cut by a control", "\x1b[" + std::string(100, '1') + "\r", {C(chr::kEnter)}},
      {"UTF-8 approx", "\xE2\x89\x88", {C(247)}},
      {"UTF-8 e acute", "\xC3\xA9", {C(130)}},
      {"UTF-8 full block", "\xE2\x96\x88", {C(219)}},
      {"UTF-8 no-break space", "\xC2\xA0", {C(255)}},
      {"UTF-8 unmappable dropped", "\xF0\x9F\x98\x80z", {C('z')}},
      {"UTF-8 glyph of a control code dropped", "\xE2\x99\xAAz", {C('z')}},
      {"UTF-8 stray continuation dropped", "\x80z", {C('z')}},
      {"UTF-8 overlong dropped", "\xC0\xAFz", {C('z')}},
      {"UTF-8 overlong 3-byte dropped", "\xE0\x80\xAFz", {C('z')}},
      {"UTF-8 surrogate dropped", "\xED\xA0\x80z", {C('z')}},
      {"UTF-8 past U+10FFFF dropped", "\xF4\x90\x80\x80z", {C('z')}},
      {"UTF-8 cut short by ASCII", "\xE2\x89z", {C('z')}},
      {"UTF-8 cut short at the end", "\xE2\x89", {}},
  };
  return cases;
}

TEST(KeyDecoder, DecodesEverySequence) {
  for (const Case& c : Sequences()) {
    EXPECT_EQ(Show(Decode(c.bytes)), Show(c.keys)) << c.name;
  }
}

TEST(KeyDecoder, SplitReadsGiveTheSameKeys) {
  for (const Case& c : Sequences()) {
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder d;
      std::vector<Key> keys;
      d.Feed(std::string_view(c.bytes).substr(0, cut));
      while (std::optional<Key> k = d.Next()) keys.push_back(*k);
      d.Feed(std::string_view(c.bytes).substr(cut));
      while (std::optional<Key> k = d.Next()) keys.push_back(*k);
      while (std::optional<Key> k = d.Next(true)) keys.push_back(*k);
      EXPECT_EQ(Show(keys), Show(c.keys)) << c.name << " cut at " << cut;
    }
  }
}

TEST(KeyDecoder, EscWaitsForTheTimeout) {
  KeyDecoder d;
  d.Feed("\x1b");
  EXPECT_EQ(d.Next(), std::nullopt) << "Esc may still become a sequence";
  EXPECT_TRUE(d.Waiting());
  d.Feed("0");
  EXPECT_EQ(d.Next(), X(scan::kF10)) << "Esc, then 0 before the timeout";

  d.Feed("\x1b");
  EXPECT_EQ(d.Next(), std::nullopt);
  EXPECT_EQ(d.Next(true), C(chr::kEsc));
  d.Feed("0");
  EXPECT_EQ(d.Next(), C('0')) << "0 after the timeout is only 0";
  EXPECT_FALSE(d.Waiting());
}

TEST(KeyDecoder, OptionsForEraseAndEightBitInput) {
  EXPECT_EQ(Show(Decode("\x08\x7f", {.erase = 8})), Show({C(8), C(8)}));
  EXPECT_EQ(Show(Decode("\x15", {.erase = 0x15})), Show({C(8)})) << "an unusual VERASE";
  // Not UTF-8: ISO 8859-1.
  EXPECT_EQ(Show(Decode("\xE9\xA0", {.erase = 127, .utf8 = false})), Show({C(130), C(255)}));
  EXPECT_EQ(Show(Decode("\x9B", {.erase = 127, .utf8 = false})), Show({}));
}

}  // namespace
}  // namespace dyelist
