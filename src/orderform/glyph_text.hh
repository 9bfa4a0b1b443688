#pragma once
// Screen and file texts written in the source as their glyphs (box lines, blocks) and turned into
// code page 437 bytes, so a drawing step reads like the picture it draws.

#include <string>
#include <string_view>

namespace dyelist {

// The code page 437 bytes of a UTF-8 text whose every character has a code page 437 glyph.
std::string Cp437(std::string_view utf8);

}  // namespace dyelist
