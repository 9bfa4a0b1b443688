// Glyph texts become their code page 437 bytes when the program is built; a glyph that code
// page 437 lacks does not build at all (tests/layout has the probe).

#include "console/glyphs.hh"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace dyelist {
namespace {

// Every glyph that is not ASCII, written out here rather than taken from the program's table,
// whose wrong glyph a screen test would draw as faithfully as a right one.
constexpr GlyphText kEveryGlyph =
    "☺☻♥♦♣♠•◘○◙♂♀♪♫☼"   // 1-15
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼"  // 16-31
    "⌂"                 // 127
    "ÇüéâäàåçêëèïîìÄÅ"  // 128-143
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"  // 144-159
    "áíóúñÑªº¿⌐¬½¼¡«»"  // 160-175
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"  // 176-191
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"  // 192-207
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"  // 208-223
    "αßΓπΣσµτΦΘΩδ∞φε∩"  // 224-239
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"   // 240-254
    "\u00A0"_cp437;     // 255, the no-break space
constexpr bool IsEveryCodeButAscii(std::string_view codes) {
  std::size_t at = 0;
  for (int code = 1; code < 256; ++code) {
    if (code >= 32 && code <= 126) continue;
    if (at == codes.size() || static_cast<unsigned char>(codes[at++]) != code) return false;
  }
  return at == codes.size();
}
static_assert(IsEveryCodeButAscii(kEveryGlyph));

static_assert("abc 123"_cp437 == "abc 123");
static_assert("┌─┐│└┘"_cp437 == "\xDA\xC4\xBF\xB3\xC0\xD9");
static_assert("═║╔╗╚╝╡╞"_cp437 == "\xCD\xBA\xC9\xBB\xC8\xBC\xB5\xC6");
static_assert("╨┤┬┴"_cp437 == "\xD0\xB4\xC2\xC1");
static_assert("█▄▀░▒▓"_cp437 == "\xDB\xDC\xDF\xB0\xB1\xB2");
static_assert("◄►≈"_cp437 == "\x11\x10\xF7");
static_assert("\u00A0"_cp437 == "\xFF");
static_assert(""_cp437 == "");

static_assert(glyph::kFullBlock == 219 && glyph::kUpperHalfBlock == 223 &&
              glyph::kLowerHalfBlock == 220 && glyph::kLightShade == 176);
static_assert(glyph::kDoubleHorizontal == 205 && glyph::kHorizontal == 196 &&
              glyph::kVertical == 179);
static_assert(glyph::kLeftTriangle == 17 && glyph::kAlmostEqual == 247 && glyph::kBlank == 255);

TEST(GlyphText, JoinsOtherTextsAsAString) {
  const std::string joined = "╔"_cp437 + std::string(2, '\xCD') + "╗"_cp437;
  EXPECT_EQ(joined, "\xC9\xCD\xCD\xBB");
  EXPECT_EQ("ab"_cp437 + "█"_cp437, "ab\xDB");
  const std::string as_string = "│"_cp437;
  EXPECT_EQ(as_string, "\xB3");
}

}  // namespace
}  // namespace dyelist
