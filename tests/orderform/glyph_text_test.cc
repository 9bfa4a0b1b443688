#include "orderform/glyph_text.hh"

#include <gtest/gtest.h>

#include <stdexcept>

namespace dyelist {
namespace {

TEST(Cp437, TurnsGlyphsIntoTheirCodes) {
  const std::string every_code_but_ascii = [] {
    std::string codes;
    for (int code = 1; code < 256; ++code) {
      if (code < 32 || code > 126) codes += static_cast<char>(code);
    }
    return codes;
  }();
  struct Case {
    const char* utf8;
    std::string codes;
  } cases[] = {
      // Every glyph that is not ASCII, written out here rather than taken from the program's
      // table, whose wrong glyph a screen test would draw as faithfully as a right one.
      {"☺☻♥♦♣♠•◘○◙♂♀♪♫☼"   // 1-15
       "►◄↕‼¶§▬↨↑↓→←∟↔▲▼"  // 16-31
       "⌂"                 // 127
       "ÇüéâäàåçêëèïîìÄÅ"  // 128-143
       "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"  // 144-159
       "áíóúñÑªº¿⌐¬½¼¡«»"  // 160-175
       "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"  // 176-191
       "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"  // 192-207
       "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"  // 208-223
       "αßΓπΣσµτΦΘΩδ∞φε∩"  // 224-239
       "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"   // 240-255
       "\xC2\xA0",         // 255, the no-break space
       every_code_but_ascii},
      {"abc 123", "abc 123"},
      {"┌─┐│└┘", "\xDA\xC4\xBF\xB3\xC0\xD9"},
      {"═║╔╗╚╝╡╞", "\xCD\xBA\xC9\xBB\xC8\xBC\xB5\xC6"},
      {"╨┤┬┴", "\xD0\xB4\xC2\xC1"},
      {"█▄▀", "\xDB\xDC\xDF"},
      {"◄≈", "\x11\xF7"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string codes;
    EXPECT_NO_THROW(codes = Cp437(c.utf8)) << c.utf8;
    EXPECT_EQ(codes, c.codes) << c.utf8;
  }
}

TEST(Cp437, RefusesWhatItCannotShow) {
  EXPECT_THROW(Cp437("中"), std::invalid_argument);
  EXPECT_THROW(Cp437("\xE2\x94"), std::invalid_argument);  // a cut sequence
  EXPECT_THROW(Cp437("\x94"), std::invalid_argument);      // a stray continuation byte
}

}  // namespace
}  // namespace dyelist
