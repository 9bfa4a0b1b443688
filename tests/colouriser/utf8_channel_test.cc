#include "colouriser/utf8_channel.hh"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/cp437.hh"
#include "console/utf8.hh"
#include "memory_files.hh"
#include "mirrored_directories.hh"

namespace dyelist {
namespace {

using testing::MemoryChannel;

// The code page 437 bytes a UTF-8 colour file stands for, or nothing when it is not strict UTF-8
// of glyphs code page 437 has.
std::optional<std::string> Cp437Of(std::string_view utf8) {
  std::string bytes;
  while (!utf8.empty()) {
    const Utf8Char c = DecodeUtf8(utf8);
    if (c.status != Utf8Char::Status::kChar) return std::nullopt;
    utf8.remove_prefix(c.length);
    if (c.cp < 128) {
      bytes += static_cast<char>(c.cp);
      continue;
    }
    const std::optional<std::uint8_t> code = UnicodeToCp437(c.cp);
    if (!code || *code < 128) return std::nullopt;
    bytes += static_cast<char>(*code);
  }
  return bytes;
}

TEST(Utf8Channel, KeepsBytesBelow128AndGivesTheGlyphsOfTheRest) {
  MemoryChannel file;
  Utf8Channel utf8(file);
  utf8.Put(std::string("\x1b[1;37m\x01\x7f\t@0F@ caf\x82 \xC4\xCD\xBA \xFF\xFE\x80", 27));
  EXPECT_EQ(utf8.Column(), 25);
  utf8.PutLine("\xE0");
  EXPECT_EQ(utf8.Column(), 1);
  utf8.Put("ab\rc");
  EXPECT_EQ(utf8.Column(), 2);
  EXPECT_EQ(file.bytes,
            "\x1b[1;37m\x01\x7f\t@0F@ caf\xC3\xA9 \xE2\x94\x80\xE2\x95\x90\xE2\x95\x91 \xC2\xA0"
            "\xE2\x96\xA0\xC3\x87\xCE\xB1\r\nab\rc");
}

// For every directory and both flavours, the UTF-8 colour file decodes to the very bytes of the
// code page 437 one.
TEST(Utf8Channel, DecodesToTheCodePage437ColourFile) {
  for (const auto& directory : testing::MirroredDirectories()) {
    for (const OutputMode mode : {OutputMode::kAnsi, OutputMode::kWildcat}) {
      MemoryChannel cp437;
      const testing::Converted plain = testing::Convert(directory.lines, mode, cp437);
      MemoryChannel file;
      Utf8Channel utf8(file);
      const testing::Converted encoded = testing::Convert(directory.lines, mode, utf8);
      EXPECT_EQ(encoded.result, plain.result) << directory.name;
      EXPECT_EQ(encoded.listings, plain.listings) << directory.name;
      EXPECT_EQ(Cp437Of(file.bytes), cp437.bytes) << directory.name;
      EXPECT_EQ(file.Lines().size(), cp437.Lines().size()) << directory.name;
    }
  }
}

}  // namespace
}  // namespace dyelist
