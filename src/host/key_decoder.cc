#include "host/key_decoder.hh"

#include "console/control_bytes.hh"
#include "console/cp437.hh"
#include "console/utf8.hh"

namespace dyelist {
namespace {

constexpr char kEsc = static_cast<char>(chr::kEsc);
// A control sequence longer than this is not a key; it is dropped.
constexpr std::size_t kMaxSequence = 64;

constexpr Key X(std::uint8_t scan) {
  return Key::Extended(scan);
}

using pc_key::F;
using pc_key::kDel;
using pc_key::kDown;
using pc_key::kEnd;
using pc_key::kHome;
using pc_key::kIns;
using pc_key::kLeft;
using pc_key::kPageDown;
using pc_key::kPageUp;
using pc_key::kRight;
using pc_key::kUp;

struct RawKey {
  std::string_view bytes;
  Key key;
};

// Sequences that stand for one key as they are.
constexpr RawKey kRawKeys[] = {
    // Cursor keys: normal (CSI) and application (SS3) mode.
    {"\x1b[A", X(kUp.plain)},
    {"\x1b[B", X(kDown.plain)},
    {"\x1b[C", X(kRight.plain)},
    {"\x1b[D", X(kLeft.plain)},
    {"\x1bOA", X(kUp.plain)},
    {"\x1bOB", X(kDown.plain)},
    {"\x1bOC", X(kRight.plain)},
    {"\x1bOD", X(kLeft.plain)},
    {"\x1b[H", X(kHome.plain)},
    {"\x1b[F", X(kEnd.plain)},
    {"\x1bOH", X(kHome.plain)},
    {"\x1bOF", X(kEnd.plain)},
    // The editing keys: VT220 style (xterm, VTE, Konsole, tmux, screen, the Linux console).
    {"\x1b[1~", X(kHome.plain)},
    {"\x1b[7~", X(kHome.plain)},
    {"\x1b[4~", X(kEnd.plain)},
    {"\x1b[8~", X(kEnd.plain)},
    {"\x1b[2~", X(kIns.plain)},
    {"\x1b[3~", X(kDel.plain)},
    {"\x1b[5~", X(kPageUp.plain)},
    {"\x1b[6~", X(kPageDown.plain)},
    // Function keys.
    {"\x1bOP", X(F(1).plain)},
    {"\x1bOQ", X(F(2).plain)},
    {"\x1bOR", X(F(3).plain)},
    {"\x1bOS", X(F(4).plain)},
    {"\x1b[11~", X(F(1).plain)},
    {"\x1b[12~", X(F(2).plain)},
    {"\x1b[13~", X(F(3).plain)},
    {"\x1b[14~", X(F(4).plain)},
    {"\x1b[15~", X(F(5).plain)},
    {"\x1b[17~", X(F(6).plain)},
    {"\x1b[18~", X(F(7).plain)},
    {"\x1b[19~", X(F(8).plain)},
    {"\x1b[20~", X(F(9).plain)},
    {"\x1b[21~", X(F(10).plain)},
    {"\x1b[23~", X(F(11).plain)},
    {"\x1b[24~", X(F(12).plain)},
    // The Linux console's F1-F5.
    {"\x1b[[A", X(F(1).plain)},
    {"\x1b[[B", X(F(2).plain)},
    {"\x1b[[C", X(F(3).plain)},
    {"\x1b[[D", X(F(4).plain)},
    {"\x1b[[E", X(F(5).plain)},
    // rxvt: Ctrl+cursor as SS3 lower case, Shift+cursor as CSI lower case, Ctrl (^) and
    // Shift ($) on the VT220 keys, Shift+F3-F10 past F12.
    {"\x1bOa", X(kUp.ctrl)},
    {"\x1bOb", X(kDown.ctrl)},
    {"\x1bOc", X(kRight.ctrl)},
    {"\x1bOd", X(kLeft.ctrl)},
    {"\x1b[a", X(kUp.shift)},
    {"\x1b[b", X(kDown.shift)},
    {"\x1b[c", X(kRight.shift)},
    {"\x1b[d", X(kLeft.shift)},
    {"\x1b[2^", X(kIns.ctrl)},
    {"\x1b[3^", X(kDel.ctrl)},
    {"\x1b[5^", X(kPageUp.ctrl)},
    {"\x1b[6^", X(kPageDown.ctrl)},
    {"\x1b[7^", X(kHome.ctrl)},
    {"\x1b[8^", X(kEnd.ctrl)},
    {"\x1b[2$", X(kIns.shift)},
    {"\x1b[3$", X(kDel.shift)},
    {"\x1b[5$", X(kPageUp.shift)},
    {"\x1b[6$", X(kPageDown.shift)},
    {"\x1b[7$", X(kHome.shift)},
    {"\x1b[8$", X(kEnd.shift)},
    {"\x1b[11^", X(F(1).ctrl)},
    {"\x1b[12^", X(F(2).ctrl)},
    {"\x1b[13^", X(F(3).ctrl)},
    {"\x1b[14^", X(F(4).ctrl)},
    {"\x1b[15^", X(F(5).ctrl)},
    {"\x1b[17^", X(F(6).ctrl)},
    {"\x1b[18^", X(F(7).ctrl)},
    {"\x1b[19^", X(F(8).ctrl)},
    {"\x1b[20^", X(F(9).ctrl)},
    {"\x1b[21^", X(F(10).ctrl)},
    {"\x1b[23^", X(F(11).ctrl)},
    {"\x1b[24^", X(F(12).ctrl)},
    {"\x1b[25~", X(F(3).shift)},
    {"\x1b[26~", X(F(4).shift)},
    {"\x1b[28~", X(F(5).shift)},
    {"\x1b[29~", X(F(6).shift)},
    {"\x1b[31~", X(F(7).shift)},
    {"\x1b[32~", X(F(8).shift)},
    {"\x1b[33~", X(F(9).shift)},
    {"\x1b[34~", X(F(10).shift)},
    {"\x1b[23$", X(F(11).shift)},
    {"\x1b[24$", X(F(12).shift)},
    // st's editing keys with the keypad in its default mode: the ANSI editing functions
    // themselves (insert mode, delete character, erase in display and line).
    {"\x1b[4h", X(kIns.plain)},
    {"\x1b[4l", X(kIns.shift)},
    {"\x1b[L", X(kIns.ctrl)},
    {"\x1b[P", X(kDel.plain)},
    {"\x1b[M", X(kDel.ctrl)},
    {"\x1b[2K", X(kDel.shift)},
    {"\x1b[2J", X(kHome.shift)},
    {"\x1b[J", X(kEnd.ctrl)},
    {"\x1b[K", X(kEnd.shift)},
    // The keypad's Enter in application mode.
    {"\x1bOM", Key::Char(chr::kEnter)},
    // Ctrl+Enter, where a terminal tells it from Enter (CSI u; xterm's modifyOtherKeys).
    {"\x1b[13;5u", Key::Char(chr::kCtrlEnter)},
    {"\x1b[27;5;13~", Key::Char(chr::kCtrlEnter)},
    // The second key for F10: Esc then 0, which is also what Alt+0 sends.
    {"\x1b"
     "0",
     X(scan::kF10)},
};

struct ModifiedKey {
  std::string_view
      pattern;  // '_' stands for xterm's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4
  ScanCodes scans;
};

// xterm's forms of keys pressed with Shift, Alt or Ctrl (ESC[1;5D is Ctrl+Left).
constexpr ModifiedKey kModifiedKeys[] = {
    {"\x1b[1;_A", kUp},
    {"\x1b[1;_B", kDown},
    {"\x1b[1;_C", kRight},
    {"\x1b[1;_D", kLeft},
    {"\x1b[1;_H", kHome},
    {"\x1b[1;_F", kEnd},
    {"\x1b[1;_P", F(1)},
    {"\x1b[1;_Q", F(2)},
    {"\x1b[1;_R", F(3)},
    {"\x1b[1;_S", F(4)},
    {"\x1b[1;_~", kHome},
    {"\x1b[2;_~", kIns},
    {"\x1b[3;_~", kDel},
    {"\x1b[4;_~", kEnd},
    {"\x1b[5;_~", kPageUp},
    {"\x1b[6;_~", kPageDown},
    {"\x1b[7;_~", kHome},
    {"\x1b[8;_~", kEnd},
    {"\x1b[11;_~", F(1)},
    {"\x1b[12;_~", F(2)},
    {"\x1b[13;_~", F(3)},
    {"\x1b[14;_~", F(4)},
    {"\x1b[15;_~", F(5)},
    {"\x1b[17;_~", F(6)},
    {"\x1b[18;_~", F(7)},
    {"\x1b[19;_~", F(8)},
    {"\x1b[20;_~", F(9)},
    {"\x1b[21;_~", F(10)},
    {"\x1b[23;_~", F(11)},
    {"\x1b[24;_~", F(12)},
    // Older xterm and Konsole put the modifier into the SS3 form.
    {"\x1bO_A", kUp},
    {"\x1bO_B", kDown},
    {"\x1bO_C", kRight},
    {"\x1bO_D", kLeft},
    {"\x1bO_P", F(1)},
    {"\x1bO_Q", F(2)},
    {"\x1bO_R", F(3)},
    {"\x1bO_S", F(4)},
};

std::uint8_t ScanFor(const ScanCodes& scans, int modifier) {
  const int bits = modifier - 1;
  return scans.With((bits & 1) != 0, (bits & 4) != 0, (bits & (2 | 8)) != 0);  // Meta is Alt
}

enum class Kind {
  kNone,
  kPartial,
  kKey,
  kSwallow,
  kSwallowOpen,  // swallow, and the rest of this over-long sequence too
};

struct Match {
  Kind kind = Kind::kNone;
  std::size_t length = 0;
  Key key{};
};

// Matches `pattern` against the front of `in`; `modifier` gets the number at '_'.
Match MatchPattern(std::string_view pattern, std::string_view in, int& modifier) {
  std::size_t i = 0;
  for (const char p : pattern) {
    if (p == '_') {
      const std::size_t start = i;
      modifier = 0;
      while (i < in.size() && in[i] >= '0' && in[i] <= '9' && i - start < 3) {
        modifier = modifier * 10 + (in[i] - '0');
        ++i;
      }
      if (i == in.size()) return {Kind::kPartial};
      if (i == start) return {};
      continue;
    }
    if (i == in.size()) return {Kind::kPartial};
    if (in[i] != p) return {};
    ++i;
  }
  return {Kind::kKey, i};
}

// An escape sequence at the front of `in` (which starts with Esc).
Match MatchEscape(std::string_view in) {
  Match best;
  bool partial = false;
  for (const RawKey& raw : kRawKeys) {
    if (in.starts_with(raw.bytes)) {
      if (raw.bytes.size() > best.length) best = {Kind::kKey, raw.bytes.size(), raw.key};
    } else if (raw.bytes.starts_with(in)) {
      partial = true;
    }
  }
  if (best.kind == Kind::kKey) return best;
  for (const ModifiedKey& mk : kModifiedKeys) {
    int modifier = 1;
    const Match m = MatchPattern(mk.pattern, in, modifier);
    if (m.kind == Kind::kKey) return {Kind::kKey, m.length, X(ScanFor(mk.scans, modifier))};
    if (m.kind == Kind::kPartial) partial = true;
  }
  if (partial || in.size() == 1) return {Kind::kPartial};

  // Not a key of the tables: drop a whole control sequence, or take Esc as a key of its own.
  if (in[1] == 'O') {
    const auto b = static_cast<unsigned char>(in[2]);
    if (b >= 0x20 && b <= 0x7E) return {Kind::kSwallow, 3};
    return {Kind::kKey, 1, Key::Char(chr::kEsc)};  // Esc, then O typed
  }
  if (in[1] != '[') return {Kind::kKey, 1, Key::Char(chr::kEsc)};
  std::size_t i = 2;
  if (in[i] == '[') return {Kind::kSwallow, 4};  // the Linux console's ESC [ [ letter
  for (; i < in.size() && i < kMaxSequence; ++i) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b >= 0x40 && b <= 0x7E) return {Kind::kSwallow, i + 1};  // the final byte
    if (b < 0x20 || b > 0x3F) return {Kind::kSwallow, i};        // not part of a sequence
  }
  return i >= kMaxSequence ? Match{Kind::kSwallowOpen, i} : Match{Kind::kPartial};
}

// A UTF-8 encoded character at the front of `in` (which starts with a byte of 0x80 or more).
Match MatchUtf8(std::string_view in) {
  const Utf8Char c = DecodeUtf8(in);
  switch (c.status) {
    case Utf8Char::Status::kIncomplete:
      return {Kind::kPartial};
    case Utf8Char::Status::kInvalid:
      return {Kind::kSwallow, c.length};
    case Utf8Char::Status::kChar:
      break;
  }
  // Glyphs of codes below 32 cannot be typed: those codes are Enter, Esc, Backspace and so on.
  const std::optional<std::uint8_t> code = UnicodeToCp437(c.cp);
  if (!code || *code < 32) return {Kind::kSwallow, c.length};
  return {Kind::kKey, c.length, Key::Char(*code)};
}

}  // namespace

std::optional<Key> KeyDecoder::Next(bool timed_out) {
  while (start_ < buffer_.size()) {
    const std::string_view in = std::string_view(buffer_).substr(start_);
    const auto b = static_cast<unsigned char>(in[0]);
    if (discarding_) {
      // Inside an over-long control sequence: its parameters, then its final byte.
      discarding_ = b >= 0x20 && b <= 0x3F;
      if (discarding_ || (b >= 0x40 && b <= 0x7E)) {
        Consume(1);
        continue;
      }
    }
    Match m;
    if (b == kEsc) {
      m = MatchEscape(in);
    } else if (b >= 0x80) {
      if (options_.utf8) {
        m = MatchUtf8(in);
      } else {
        const std::optional<std::uint8_t> code = UnicodeToCp437(b);
        m = code && *code >= 32 ? Match{Kind::kKey, 1, Key::Char(*code)} : Match{Kind::kSwallow, 1};
      }
    } else if (b == options_.erase || b == chr::kDel || b == chr::kBackspace) {
      m = {Kind::kKey, 1, Key::Char(chr::kBackspace)};
    } else if (b == 0) {
      m = {Kind::kSwallow, 1};  // Ctrl+Space: character 0 would read as an extended key
    } else if (b == '\n') {
      // A lone line feed is Enter (Alacritty's keypad Enter, Ctrl+J); after a CR it ends a
      // CR LF, one Enter.
      m = after_cr_ ? Match{Kind::kSwallow, 1} : Match{Kind::kKey, 1, Key::Char(chr::kEnter)};
    } else {
      m = {Kind::kKey, 1, Key::Char(b)};
    }
    after_cr_ = b == '\r';
    switch (m.kind) {
      case Kind::kKey:
        Consume(m.length);
        return m.key;
      case Kind::kSwallowOpen:
        discarding_ = true;
        Consume(m.length);
        continue;
      case Kind::kSwallow:
      case Kind::kNone:
        Consume(m.length == 0 ? 1 : m.length);
        continue;
      case Kind::kPartial:
        if (!timed_out) return std::nullopt;
        // Esc alone, or Esc and one more byte that did not become a sequence: Esc was typed.
        if (b == kEsc && in.size() <= 2) {
          Consume(1);
          return Key::Char(chr::kEsc);
        }
        Consume(in.size());
        return std::nullopt;
    }
  }
  return std::nullopt;
}

void KeyDecoder::Consume(std::size_t n) {
  start_ += n;
  if (start_ >= buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > 4096) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
}

}  // namespace dyelist
