#include "colouriser/utf8_channel.hh"

#include <array>
#include <climits>
#include <cstdint>

#include "console/cp437.hh"
#include "console/utf8.hh"

namespace dyelist {
namespace {

// The UTF-8 of the glyph of each byte from 128 up.
const std::array<std::string, 128> kHighGlyphs = [] {
  std::array<std::string, 128> glyphs;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    AppendUtf8(glyphs[i], Cp437ToUnicode(static_cast<std::uint8_t>(128 + i)));
  }
  return glyphs;
}();

}  // namespace

void Utf8Channel::Write(std::string_view text) {
  encoded_.clear();
  int column = column_;
  for (const char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 128) {
      encoded_ += c;
      if (code == '\r') {
        column = 1;
      } else if (code >= ' ' && column < INT_MAX) {
        ++column;
      }
    } else {
      encoded_ += kHighGlyphs[code - 128u];
      if (column < INT_MAX) ++column;
    }
  }
  column_ = column;
  file_.Put(encoded_);
}

void Utf8Channel::LineEnd() {
  file_.PutLine({});
  column_ = 1;
}

}  // namespace dyelist
