/*
 * Checks that decoding takes one code point from the front of a byte string and tells an
 * unfinished sequence from an invalid one, and that encoded code points decode back unchanged.
 */
#include "console/utf8.hh"

#include <gtest/gtest.h>

#include <string>

namespace dyelist {
namespace {

using Status = Utf8Char::Status;

TEST(Utf8, DecodesStrictly) {
  struct Case {
    const char* name;
    std::string bytes;
    Status status;
    char32_t cp;
    // Zero for an unfinished sequence, as nothing may be dropped before more bytes come. An
    // invalid one skips the bytes before the offending one: for E2 82 ( that is 2, so the bracket
    // can still be decoded as a character.
    std::size_t length;  // taken, or skipped
  };
  const Case cases[] = {
      {"ascii", "A", Status::kChar, U'A', 1},
      {"two bytes", "\xC3\xA9x", Status::kChar, U'\u00E9', 2},
      {"three bytes", "\xE2\x82\xAC", Status::kChar, U'\u20AC', 3},
      {"four bytes", "\xF0\x9F\x98\x80", Status::kChar, U'\U0001F600', 4},
      {"highest code point", "\xF4\x8F\xBF\xBF", Status::kChar, U'\U0010FFFF', 4},
      {"not yet whole", "\xE2\x82", Status::kIncomplete, 0, 0},
      {"stray continuation byte", "\x80", Status::kInvalid, 0, 1},
      {"overlong two-byte form", "\xC0\x80", Status::kInvalid, 0, 1},
      {"overlong three-byte form", "\xE0\x80\x80", Status::kInvalid, 0, 1},
      {"surrogate", "\xED\xA0\x80", Status::kInvalid, 0, 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Status::kInvalid, 0, 1},
      {"lead byte F5", "\xF5\x80\x80\x80", Status::kInvalid, 0, 1},
      {"ASCII where a continuation belongs", "\xE2\x82(", Status::kInvalid, 0, 2},
  };
  for (const Case& c : cases) {
    const Utf8Char got = DecodeUtf8(c.bytes);
    EXPECT_EQ(got.status, c.status) << c.name;
    EXPECT_EQ(got.length, c.length) << c.name;
    if (c.status == Status::kChar) {
      EXPECT_EQ(got.cp, c.cp) << c.name;
    }
  }
}

TEST(Utf8, EncodingDecodesBackToTheSameCodePoint) {
  // These are the first and last code points of the one- to four-byte forms, and the neighbours of
  // the surrogate range D800 to DFFF.
  for (const char32_t cp : {U'\u0000', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uD7FF',
                            U'\uE000', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
    std::string bytes;
    AppendUtf8(bytes, cp);
    const Utf8Char got = DecodeUtf8(bytes);
    EXPECT_EQ(got.status, Status::kChar) << static_cast<unsigned>(cp);
    EXPECT_EQ(got.cp, cp);
    EXPECT_EQ(got.length, bytes.size());
  }
}

}  // namespace
}  // namespace dyelist
