#pragma once
// UTF-8 wherever the program reads or writes it (keys from the terminal, the texts of the
// screens, glyphs to the terminal). Reading is strict: an overlong form, a surrogate, a code
// point past U+10FFFF or a stray continuation byte is never taken for a character.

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

// Appends the UTF-8 encoding of `cp` to `out`.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace dyelist
