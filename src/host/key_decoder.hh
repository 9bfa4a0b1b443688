#pragma once
// Turns the bytes a terminal sends into PC keys: ordinary characters in code page 437, and the
// cursor, editing and function keys as character 0 plus their scan codes. Escape sequences come
// from one table (the default keys of xterm, VTE, Konsole, st, rxvt, mlterm, the Linux console,
// tmux and screen), xterm's modifier forms from a second; sequences the tables do not know are
// swallowed whole, never typed.
//
// Esc is also a prefix, so a lone Esc is only known once no further byte has come for
// kEscTimeoutMs. That wait is long enough for a person to type Esc and then 0, the second key
// for F10 for terminals that keep F10 for themselves (Alt+0 sends the same bytes in terminals
// whose Alt sends Esc first).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys.hh"

namespace dyelist {

class KeyDecoder {
 public:
  static constexpr int kEscTimeoutMs = 500;

  struct Options {
    std::uint8_t erase = 127;  // the terminal's VERASE byte, which is Backspace
    bool utf8 = true;          // input is UTF-8; otherwise ISO 8859-1
  };

  KeyDecoder() = default;
  explicit KeyDecoder(Options options) : options_(options) {}

  // Adds bytes that the terminal sent.
  void Feed(std::string_view bytes) { buffer_ += bytes; }

  // No byte has come for a while: a line feed now is a key of its own, not the second half of a
  // CR LF that some terminals and pastes send for one Enter.
  void Gap() { after_cr_ = false; }

  // The next whole key of what was fed, or nothing when what is left may still become one.
  // `timed_out`: no byte has come for kEscTimeoutMs, so what is left is settled now (a lone Esc
  // is Esc; the start of a sequence that never finished is dropped).
  std::optional<Key> Next(bool timed_out = false);

  // Forgets every byte fed and not decoded yet.
  void Reset() {
    buffer_.clear();
    start_ = 0;
    discarding_ = false;
    after_cr_ = false;
  }

  // True when bytes are held that wait for more (the Esc timeout applies).
  bool Waiting() const { return start_ < buffer_.size(); }

 private:
  void Consume(std::size_t n);

  Options options_;
  std::string buffer_;
  std::size_t start_ = 0;    // where the bytes not yet decoded begin
  bool discarding_ = false;  // the rest of an over-long control sequence is being dropped
  bool after_cr_ = false;    // the last byte decoded was a CR
};

}  // namespace dyelist
