// Glyph texts become their code page 437 bytes when the program is built; a glyph that code
// page 437 lacks does not build at all (tests/layout has the probe).

#include "console/glyphs.hh"

#include <gtest/gtest.h>

#include <string>

namespace dyelist {
namespace {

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

// Every glyph of codes 1-255 but the ASCII ones converts back to its own code.
template <std::size_t... kCodes>
constexpr bool EveryGlyphRoundTrips(std::index_sequence<kCodes...>) {
  return ((kCodes + 1 < 32 || kCodes + 1 >= 127
               ? glyph_detail::CodeOf(Cp437ToUnicode(static_cast<std::uint8_t>(kCodes + 1))) ==
                     kCodes + 1
               : true) &&
          ...);
}
static_assert(EveryGlyphRoundTrips(std::make_index_sequence<255>()));

TEST(GlyphText, JoinsOtherTextsAsAString) {
  const std::string joined = "╔"_cp437 + std::string(2, '\xCD') + "╗"_cp437;
  EXPECT_EQ(joined, "\xC9\xCD\xCD\xBB");
  EXPECT_EQ("ab"_cp437 + "█"_cp437, "ab\xDB");
  const std::string as_string = "│"_cp437;
  EXPECT_EQ(as_string, "\xB3");
}

}  // namespace
}  // namespace dyelist
