#include "orderform/glyph_text.hh"

#include <gtest/gtest.h>

#include <stdexcept>

namespace dyelist {
namespace {

TEST(Cp437, TurnsGlyphsIntoTheirCodes) {
  struct Case {
    const char* utf8;
    std::string codes;
  } cases[] = {
      {"abc 123", "abc 123"},
      {"┌─┐│└┘", "\xDA\xC4\xBF\xB3\xC0\xD9"},
      {"═║╔╗╚╝╡╞", "\xCD\xBA\xC9\xBB\xC8\xBC\xB5\xC6"},
      {"╨┤┬┴", "\xD0\xB4\xC2\xC1"},
      {"█▄▀", "\xDB\xDC\xDF"},
      {"◄≈", "\x11\xF7"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437(c.utf8), c.codes) << c.utf8;
}

TEST(Cp437, RefusesWhatItCannotShow) {
  EXPECT_THROW(Cp437("中"), std::invalid_argument);
  EXPECT_THROW(Cp437("\xE2\x94"), std::invalid_argument);  // a cut sequence
  EXPECT_THROW(Cp437("\x94"), std::invalid_argument);      // a stray continuation byte
}

}  // namespace
}  // namespace dyelist
