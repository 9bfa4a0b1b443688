/*
 * Feeds terminal input to KeyDecoder and checks the PC keys that come out. One table of byte
 * sequences and their keys is used twice, with each sequence whole and then split at every
 * position; further tests cover the Esc timeout, a pause between CR and LF, the options and the
 * default keys of several terminals. Bytes go in through Feed, Next is called until it gives
 * nothing, and Next with the timeout set settles what could still have become a longer sequence.
 * Most comparisons are made on the text that Show gives.
 */
#include "host/key_decoder.hh"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace dyelist {
namespace {

// Short forms for the tables: X is an extended key given by its scan code, C a key given by its
// character code. X(68) and C(68) are different keys.
constexpr Key X(std::uint8_t scan) {
  return Key::Extended(scan);
}
constexpr Key C(std::uint8_t code) {
  return Key::Char(code);
}

// Writes a key list as text such as "c97 x68 ", with a space after each key, and an empty list as
// "". An extra, missing or misplaced key changes the text, and a failure shows both lists in full.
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
  // The first loop takes the keys that are certain without waiting. The second says that the
  // timeout has run out: "\x1b" gives nothing in the first loop and Esc in the second, while an
  // unfinished "\x1b[1;5" is dropped. Both loops are needed because one call gives at most one
  // key.
  std::vector<Key> keys;
  while (std::optional<Key> k = d.Next()) keys.push_back(*k);
  while (std::optional<Key> k = d.Next(/*timed_out=*/true)) keys.push_back(*k);
  // Once the timeout has run out nothing may stay half decoded, whatever the input was.
  EXPECT_FALSE(d.Waiting());
  return keys;
}

// `bytes` is a std::string so that it can hold a NUL. The Ctrl+Space case builds it with
// std::string(1, '\0'), because a plain literal would end at the NUL and leave no input at all.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
};

// Two tests go through this table, which is built on the first call and kept, so the reference
// stays valid. Where input is to be dropped, many cases end with an ordinary letter: "\x1b[99~x"
// must still give 'x', which shows that the decoder stops swallowing at the right byte.
const std::vector<Case>& Sequences() {
  // In a C++ literal, \x takes in all the hex digits that follow. That is why "\x1b" and "0" stand
  // as two literals in the "Esc 0" case; a new case with a hex digit right after an escape needs
  // the same.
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
      {"F1 SS3", "\x1bOP", {X(scan::kF1)}},
      {"F2 SS3", "\x1bOQ", {X(scan::kF2)}},
      {"F3 SS3", "\x1bOR", {X(scan::kF3)}},
      {"F4 SS3", "\x1bOS", {X(scan::kF4)}},
      {"F1 11~", "\x1b[11~", {X(scan::kF1)}},
      {"F2 12~", "\x1b[12~", {X(scan::kF2)}},
      {"F3 13~", "\x1b[13~", {X(scan::kF3)}},
      {"F4 14~", "\x1b[14~", {X(scan::kF4)}},
      {"F1 Linux", "\x1b[[A", {X(scan::kF1)}},
      {"F2 Linux", "\x1b[[B", {X(scan::kF2)}},
      {"F3 Linux", "\x1b[[C", {X(scan::kF3)}},
      {"F4 Linux", "\x1b[[D", {X(scan::kF4)}},
      {"F5 Linux", "\x1b[[E", {X(scan::kF5)}},
      {"F5", "\x1b[15~", {X(scan::kF5)}},
      {"F6", "\x1b[17~", {X(scan::kF6)}},
      {"F7", "\x1b[18~", {X(scan::kF7)}},
      {"F8", "\x1b[19~", {X(scan::kF8)}},
      {"F9", "\x1b[20~", {X(scan::kF9)}},
      {"F10", "\x1b[21~", {X(scan::kF10)}},
      {"F11", "\x1b[23~", {X(scan::kF11)}},
      {"F12", "\x1b[24~", {X(scan::kF12)}},
      {"xterm Ctrl+Left", "\x1b[1;5D", {X(scan::kCtrlLeft)}},
      {"xterm Ctrl+Right", "\x1b[1;5C", {X(scan::kCtrlRight)}},
      {"xterm Ctrl+End", "\x1b[1;5F", {X(scan::kCtrlEnd)}},
      {"xterm Ctrl+Home", "\x1b[1;5H", {X(scan::kCtrlHome)}},
      {"xterm Ctrl+Del", "\x1b[3;5~", {X(pc_key::kDel.ctrl)}},
      {"xterm Ctrl+PgUp", "\x1b[5;5~", {X(scan::kCtrlPageUp)}},
      {"xterm Ctrl+PgDn", "\x1b[6;5~", {X(scan::kCtrlPageDown)}},
      {"xterm Shift+Up is Up", "\x1b[1;2A", {X(scan::kUp)}},
      {"xterm Alt+Up", "\x1b[1;3A", {X(pc_key::kUp.alt)}},
      {"xterm Ctrl+Shift+Left is Ctrl+Left", "\x1b[1;6D", {X(scan::kCtrlLeft)}},
      {"xterm Shift+F1", "\x1b[1;2P", {X(pc_key::F(1).shift)}},
      {"xterm Ctrl+F10", "\x1b[21;5~", {X(pc_key::F(10).ctrl)}},
      {"xterm Alt+F12", "\x1b[24;3~", {X(pc_key::F(12).alt)}},
      {"xterm Alt+Down", "\x1b[1;3B", {X(pc_key::kDown.alt)}},
      {"xterm Ctrl+F2", "\x1b[1;5Q", {X(pc_key::F(2).ctrl)}},
      {"xterm Alt+F3", "\x1b[1;3R", {X(pc_key::F(3).alt)}},
      {"xterm Shift+F4", "\x1b[1;2S", {X(pc_key::F(4).shift)}},
      {"xterm Alt+Home 1~", "\x1b[1;3~", {X(pc_key::kHome.alt)}},
      {"xterm Alt+Ins", "\x1b[2;3~", {X(pc_key::kIns.alt)}},
      {"xterm Alt+End 4~", "\x1b[4;3~", {X(pc_key::kEnd.alt)}},
      {"xterm Ctrl+Home 7~", "\x1b[7;5~", {X(scan::kCtrlHome)}},
      {"xterm Ctrl+End 8~", "\x1b[8;5~", {X(scan::kCtrlEnd)}},
      {"xterm Shift+F1 11~", "\x1b[11;2~", {X(pc_key::F(1).shift)}},
      {"xterm Ctrl+F2 12~", "\x1b[12;5~", {X(pc_key::F(2).ctrl)}},
      {"xterm Alt+F3 13~", "\x1b[13;3~", {X(pc_key::F(3).alt)}},
      {"xterm Ctrl+F4 14~", "\x1b[14;5~", {X(pc_key::F(4).ctrl)}},
      {"xterm Shift+F5", "\x1b[15;2~", {X(pc_key::F(5).shift)}},
      {"xterm Alt+F6", "\x1b[17;3~", {X(pc_key::F(6).alt)}},
      {"xterm Ctrl+F7", "\x1b[18;5~", {X(pc_key::F(7).ctrl)}},
      {"xterm Shift+F8", "\x1b[19;2~", {X(pc_key::F(8).shift)}},
      {"xterm Alt+F9", "\x1b[20;3~", {X(pc_key::F(9).alt)}},
      {"xterm Shift+F11", "\x1b[23;2~", {X(pc_key::F(11).shift)}},
      {"old xterm Ctrl+Up", "\x1bO5A", {X(pc_key::kUp.ctrl)}},
      {"old xterm Alt+Down", "\x1bO3B", {X(pc_key::kDown.alt)}},
      {"old xterm Ctrl+Right", "\x1bO5C", {X(scan::kCtrlRight)}},
      {"old xterm Alt+Left", "\x1bO3D", {X(pc_key::kLeft.alt)}},
      {"old xterm Shift+F1", "\x1bO2P", {X(pc_key::F(1).shift)}},
      {"old xterm Ctrl+F2", "\x1bO5Q", {X(pc_key::F(2).ctrl)}},
      {"old xterm Alt+F3", "\x1bO3R", {X(pc_key::F(3).alt)}},
      {"old xterm Shift+F4", "\x1bO2S", {X(pc_key::F(4).shift)}},
      {"rxvt Ctrl+Left", "\x1bOd", {X(scan::kCtrlLeft)}},
      {"rxvt Ctrl+Right", "\x1bOc", {X(scan::kCtrlRight)}},
      {"rxvt Ctrl+Home", "\x1b[7^", {X(scan::kCtrlHome)}},
      {"rxvt Ctrl+End", "\x1b[8^", {X(scan::kCtrlEnd)}},
      {"rxvt Shift+Down is Down", "\x1b[b", {X(scan::kDown)}},
      {"rxvt Shift+F3", "\x1b[25~", {X(pc_key::F(3).shift)}},
      {"rxvt Ctrl+Up", "\x1bOa", {X(pc_key::kUp.ctrl)}},
      {"rxvt Ctrl+Down", "\x1bOb", {X(pc_key::kDown.ctrl)}},
      {"rxvt Shift+Up is Up", "\x1b[a", {X(scan::kUp)}},
      {"rxvt Shift+Right is Right", "\x1b[c", {X(scan::kRight)}},
      {"rxvt Shift+Left is Left", "\x1b[d", {X(scan::kLeft)}},
      {"rxvt Ctrl+Ins", "\x1b[2^", {X(pc_key::kIns.ctrl)}},
      {"rxvt Ctrl+Del", "\x1b[3^", {X(pc_key::kDel.ctrl)}},
      {"rxvt Ctrl+PgUp", "\x1b[5^", {X(scan::kCtrlPageUp)}},
      {"rxvt Ctrl+PgDn", "\x1b[6^", {X(scan::kCtrlPageDown)}},
      {"rxvt Shift+Ins is Ins", "\x1b[2$", {X(scan::kIns)}},
      {"rxvt Shift+Del is Del", "\x1b[3$", {X(scan::kDel)}},
      {"rxvt Shift+PgUp is PgUp", "\x1b[5$", {X(scan::kPageUp)}},
      {"rxvt Shift+PgDn is PgDn", "\x1b[6$", {X(scan::kPageDown)}},
      {"rxvt Shift+Home is Home", "\x1b[7$", {X(scan::kHome)}},
      {"rxvt Shift+End is End", "\x1b[8$", {X(scan::kEnd)}},
      {"rxvt Ctrl+F1", "\x1b[11^", {X(pc_key::F(1).ctrl)}},
      {"rxvt Ctrl+F2", "\x1b[12^", {X(pc_key::F(2).ctrl)}},
      {"rxvt Ctrl+F3", "\x1b[13^", {X(pc_key::F(3).ctrl)}},
      {"rxvt Ctrl+F4", "\x1b[14^", {X(pc_key::F(4).ctrl)}},
      {"rxvt Ctrl+F5", "\x1b[15^", {X(pc_key::F(5).ctrl)}},
      {"rxvt Ctrl+F6", "\x1b[17^", {X(pc_key::F(6).ctrl)}},
      {"rxvt Ctrl+F7", "\x1b[18^", {X(pc_key::F(7).ctrl)}},
      {"rxvt Ctrl+F8", "\x1b[19^", {X(pc_key::F(8).ctrl)}},
      {"rxvt Ctrl+F9", "\x1b[20^", {X(pc_key::F(9).ctrl)}},
      {"rxvt Ctrl+F10", "\x1b[21^", {X(pc_key::F(10).ctrl)}},
      {"rxvt Ctrl+F11", "\x1b[23^", {X(pc_key::F(11).ctrl)}},
      {"rxvt Ctrl+F12", "\x1b[24^", {X(pc_key::F(12).ctrl)}},
      {"rxvt Shift+F4", "\x1b[26~", {X(pc_key::F(4).shift)}},
      {"rxvt Shift+F5", "\x1b[28~", {X(pc_key::F(5).shift)}},
      {"rxvt Shift+F6", "\x1b[29~", {X(pc_key::F(6).shift)}},
      {"rxvt Shift+F7", "\x1b[31~", {X(pc_key::F(7).shift)}},
      {"rxvt Shift+F8", "\x1b[32~", {X(pc_key::F(8).shift)}},
      {"rxvt Shift+F9", "\x1b[33~", {X(pc_key::F(9).shift)}},
      {"rxvt Shift+F10", "\x1b[34~", {X(pc_key::F(10).shift)}},
      {"rxvt Shift+F11", "\x1b[23$", {X(pc_key::F(11).shift)}},
      {"rxvt Shift+F12", "\x1b[24$", {X(pc_key::F(12).shift)}},
      // st's editing keys, the ANSI editing functions themselves.
      {"st Ins", "\x1b[4h", {X(scan::kIns)}},
      {"st Del", "\x1b[P", {X(scan::kDel)}},
      {"st Ctrl+End", "\x1b[J", {X(scan::kCtrlEnd)}},
      {"st Shift+Ins", "\x1b[4l", {X(pc_key::kIns.shift)}},
      {"st Ctrl+Ins", "\x1b[L", {X(pc_key::kIns.ctrl)}},
      {"st Ctrl+Del", "\x1b[M", {X(pc_key::kDel.ctrl)}},
      {"st Shift+Del", "\x1b[2K", {X(pc_key::kDel.shift)}},
      {"st Shift+Home", "\x1b[2J", {X(pc_key::kHome.shift)}},
      {"st Shift+End", "\x1b[K", {X(pc_key::kEnd.shift)}},
      {"Enter", "\r", {C(chr::kEnter)}},
      {"keypad Enter", "\x1bOM", {C(chr::kEnter)}},
      {"line feed alone is Enter", "\n", {C(chr::kEnter)}},
      {"CR LF is one Enter", "\r\n", {C(chr::kEnter)}},
      {"line feeds in a row", "a\n\n", {C('a'), C(chr::kEnter), C(chr::kEnter)}},
      {"CR CR LF", "\r\r\n", {C(chr::kEnter), C(chr::kEnter)}},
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
      {"keys in a row", "a\x1b[Bb\x1bOPc", {C('a'), X(scan::kDown), C('b'), X(scan::kF1), C('c')}},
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

// The introducer, the parameters and the case of the final byte all count: "\x1bOP" is F1,
// "\x1b[P" is Del and "\x1b[1;2P" is Shift+F1. Likewise "\x1b[D" and "\x1b[d" both give Left, but
// "\x1bOd" gives Ctrl+Left.
TEST(KeyDecoder, DecodesEverySequence) {
  for (const Case& c : Sequences()) {
    EXPECT_EQ(Show(Decode(c.bytes)), Show(c.keys)) << c.name;
  }
}

TEST(KeyDecoder, SplitReadsGiveTheSameKeys) {
  for (const Case& c : Sequences()) {
    // Cuts after 1 to size - 1 bytes, so neither part is empty: the five bytes of F5, "\x1b[15~",
    // are cut in four places. A case of a single byte has no cut and is checked only by the test
    // above.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder d;
      std::vector<Key> keys;
      // No timeout is given between the parts, so a start such as "\x1b" must be kept and give no
      // key yet; an Esc given too early would show up as an extra key. When "\r\n" is cut in the
      // middle, Enter comes from the first part and the line feed in the second must add nothing.
      d.Feed(std::string_view(c.bytes).substr(0, cut));
      while (std::optional<Key> k = d.Next()) keys.push_back(*k);
      d.Feed(std::string_view(c.bytes).substr(cut));
      while (std::optional<Key> k = d.Next()) keys.push_back(*k);
      while (std::optional<Key> k = d.Next(true)) keys.push_back(*k);
      EXPECT_EQ(Show(keys), Show(c.keys)) << c.name << " cut at " << cut;
    }
  }
}

// The same two bytes, Esc and 0, give one key or two depending on the timeout alone. The caller
// reports the timeout through Next(true), so the test needs no real waiting.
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

// A line feed right after a CR belongs to it, even when it comes in a later Feed, as the "CR LF is
// one Enter" case expects. Gap ends that tie: without the call, the second Next here would give
// nothing.
TEST(KeyDecoder, LineFeedAfterAPauseIsAnEnterOfItsOwn) {
  KeyDecoder d;
  d.Feed("\r");
  EXPECT_EQ(d.Next(), C(chr::kEnter));
  d.Gap();  // Enter, then the keypad's Enter (a line feed) a while later
  d.Feed("\n");
  EXPECT_EQ(d.Next(), C(chr::kEnter));
}

// The byte set as `erase` gives Backspace even if it has another use: 0x15, the byte of Ctrl+U,
// gives 8 here. Setting it to 8 does not stop DEL, 0x7F, from being Backspace too.
TEST(KeyDecoder, OptionsForEraseAndEightBitInput) {
  EXPECT_EQ(Show(Decode("\x08\x7f", {.erase = 8})), Show({C(8), C(8)}));
  EXPECT_EQ(Show(Decode("\x15", {.erase = 0x15})), Show({C(8)})) << "an unusual VERASE";
  // Not UTF-8: ISO 8859-1.
  EXPECT_EQ(Show(Decode("\xE9\xA0", {.erase = 127, .utf8 = false})), Show({C(130), C(255)}));
  // 0x9B lies in the control range of ISO 8859-1, 0x80 to 0x9F, and gives no key. The bytes 0xE9
  // and 0xA0 of the check before are whole characters in this mode, with the same codes as their
  // UTF-8 forms in the table, 130 and 255.
  EXPECT_EQ(Show(Decode("\x9B", {.erase = 127, .utf8 = false})), Show({}));
}

// What each terminal sends by default for the keys the program uses, with the cursor keys and
// the keypad in their normal modes (the program switches neither): from their terminfo entries
// (infocmp), their documented key tables, and for st its default config.def.h.
TEST(KeyDecoder, EveryTerminalsDefaultKeys) {
  // The defaults are the keys of the first terminal in the table, and the others set only what
  // differs. Changing a default therefore changes what is tested for each terminal that does not
  // set that field. The Ctrl+Left and Ctrl+Right fields may be nullptr as well.
  struct Keys {
    const char* up = "\x1b[A";
    const char* down = "\x1b[B";
    const char* left = "\x1b[D";
    const char* right = "\x1b[C";
    const char* home = "\x1b[H";
    const char* end = "\x1b[F";
    const char* ins = "\x1b[2~";
    const char* del = "\x1b[3~";
    const char* page_up = "\x1b[5~";
    const char* page_down = "\x1b[6~";
    const char* ctrl_left = "\x1b[1;5D";
    const char* ctrl_right = "\x1b[1;5C";
    const char* ctrl_end = "\x1b[1;5F";  // nullptr: the terminal has none
    std::array<const char*, 12> f = {"\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",
                                     "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~",
                                     "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"};
  };
  struct Terminal {
    const char* name;
    Keys keys;
  };
  const auto with = [](auto change) {
    Keys keys;
    change(keys);
    return keys;
  };
  const Terminal terminals[] = {
      {"xterm, VTE (GNOME Terminal), Konsole and mlterm", Keys{}},
      {"st", with([](Keys& k) {
         k.end = "\x1b[4~";
         k.ins = "\x1b[4h";
         k.del = "\x1b[P";
         k.ctrl_end = "\x1b[J";
       })},
      {"urxvt", with([](Keys& k) {
         k.home = "\x1b[7~";
         k.end = "\x1b[8~";
         k.ctrl_left = "\x1bOd";
         k.ctrl_right = "\x1bOc";
         k.ctrl_end = "\x1b[8^";
         // Only F1 to F4 differ from the defaults, but the array is assigned as a whole. The
         // numbers have gaps, with 16 and 22 left out, so F6 is 17 and F11 is 23.
         k.f = {"\x1b[11~", "\x1b[12~", "\x1b[13~", "\x1b[14~", "\x1b[15~", "\x1b[17~",
                "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"};
       })},
      {"the Linux console", with([](Keys& k) {
         k.home = "\x1b[1~";
         k.end = "\x1b[4~";
         k.ctrl_left = nullptr;
         k.ctrl_right = nullptr;
         k.ctrl_end = nullptr;
         // The second '[' would end an ordinary control sequence, so the decoder has to read one
         // byte more for these five keys. F6 to F12 keep the default sequences.
         k.f[0] = "\x1b[[A";
         k.f[1] = "\x1b[[B";
         k.f[2] = "\x1b[[C";
         k.f[3] = "\x1b[[D";
         k.f[4] = "\x1b[[E";
       })},
      {"tmux", with([](Keys& k) {
         k.home = "\x1b[1~";
         k.end = "\x1b[4~";
       })},
      {"screen", with([](Keys& k) {
         k.home = "\x1b[1~";
         k.end = "\x1b[4~";
         // The Ctrl keys are all that sets this entry apart from tmux, which keeps the default
         // sequences for them.
         k.ctrl_left = nullptr;
         k.ctrl_right = nullptr;
         k.ctrl_end = nullptr;
       })},
  };
  for (const Terminal& t : terminals) {
    const Keys& k = t.keys;
    const std::pair<const char*, Key> expected[] = {
        {k.up, X(scan::kUp)},
        {k.down, X(scan::kDown)},
        {k.left, X(scan::kLeft)},
        {k.right, X(scan::kRight)},
        {k.home, X(scan::kHome)},
        {k.end, X(scan::kEnd)},
        {k.ins, X(scan::kIns)},
        {k.del, X(scan::kDel)},
        {k.page_up, X(scan::kPageUp)},
        {k.page_down, X(scan::kPageDown)},
        {k.ctrl_left, X(scan::kCtrlLeft)},
        {k.ctrl_right, X(scan::kCtrlRight)},
        {k.ctrl_end, X(scan::kCtrlEnd)},
    };
    for (const auto& [bytes, key] : expected) {
      // This has to come before the call: Decode takes a std::string_view, which must not be made
      // from a null pointer.
      if (bytes == nullptr) continue;
      // The message leaves out the first byte, the unprintable Esc, so that st's Del reads "st:
      // [P". Exactly one key is expected, so a sequence that falls apart into Esc and letters
      // fails too.
      EXPECT_EQ(Show(Decode(bytes)), Show({key})) << t.name << ": " << &bytes[1];
    }
    for (std::size_t i = 0; i < k.f.size(); ++i) {
      // The array counts from 0 and pc_key::F from 1: f[4], "\x1b[15~" by default, is F5. `plain`
      // is the key without a modifier.
      const int n = static_cast<int>(i) + 1;
      EXPECT_EQ(Show(Decode(k.f[i])), Show({X(pc_key::F(n).plain)})) << t.name << ": F" << n;
    }
  }
}

}  // namespace
}  // namespace dyelist
