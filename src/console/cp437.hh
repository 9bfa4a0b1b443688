#pragma once
// Code page 437: the single-byte character set of every screen, file and key of the program.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dyelist {

// The Unicode code point that shows the glyph of a code page 437 byte. Code 0 maps to U+0020
// (it shows blank); 255 maps to U+00A0, the no-break space.
char32_t Cp437ToUnicode(std::uint8_t code);

// The code page 437 byte whose glyph is `cp`, if there is one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t cp);

// A printable ASCII stand-in for a code page 437 byte, for terminals whose locale is not UTF-8.
char Cp437ToAscii(std::uint8_t code);

// Appends `text` converted to UTF-8: the bytes below 128 as they are, control characters
// included, and the glyph of each byte from 128 up.
void AppendCp437AsUtf8(std::string& out, std::string_view text);

// A code page 437 text converted to UTF-8 as AppendCp437AsUtf8 does (used for file names).
std::string Cp437ToUtf8(std::string_view text);

}  // namespace dyelist
