#pragma once
// UTF-8 wherever the program reads or writes it (keys from the terminal, the texts of the
// screens, glyphs to the terminal). Reading is strict: an overlong form, a surrogate, a code
// point past U+10FFFF or a stray continuation byte is never taken for a character.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace dyelist {

struct Utf8Char {
  enum class Status {
    kChar,        // `cp` is the character, `length` its bytes
    kIncomplete,  // the bytes so far may still become a character: more are needed
    kInvalid,     // not a character: `length` bytes (at least 1) are to be skipped
  };
  Status status;
  char32_t cp = 0;
  std::size_t length = 0;
};

// The character at the front of `in`, which must not be empty.
Utf8Char DecodeUtf8(std::string_view in);

// The UTF-8 encoding of a code point: its bytes, and how many (1-4). A constant expression, so
// that tables of glyphs' forms can be made when the program is built.
struct Utf8Bytes {
  std::array<char, 4> bytes{};
  std::size_t size = 0;
  constexpr std::string_view View() const { return {bytes.data(), size}; }
};
constexpr Utf8Bytes EncodeUtf8(char32_t cp) {
  Utf8Bytes out;
  const auto byte = [&out](char32_t bits) { out.bytes[out.size++] = static_cast<char>(bits); };
  if (cp < 0x80) {
    byte(cp);
  } else if (cp < 0x800) {
    byte(0xC0 | (cp >> 6));
    byte(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    byte(0xE0 | (cp >> 12));
    byte(0x80 | ((cp >> 6) & 0x3F));
    byte(0x80 | (cp & 0x3F));
  } else {
    byte(0xF0 | (cp >> 18));
    byte(0x80 | ((cp >> 12) & 0x3F));
    byte(0x80 | ((cp >> 6) & 0x3F));
    byte(0x80 | (cp & 0x3F));
  }
  return out;
}

// Appends the UTF-8 encoding of `cp` to `out`.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace dyelist
