#include "colouriser/utf8_channel.hh"

#include <algorithm>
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
  // The column: after the last CR, every character from 32 up counts.
  std::string_view counted = text;
  if (const std::size_t cr = text.rfind('\r'); cr != std::string_view::npos) {
    column_ = 1;
    counted.remove_prefix(cr + 1);
  }
  long columns = 0;
  for (const char c : counted) columns += static_cast<std::uint8_t>(c) >= ' ' ? 1 : 0;
  column_ = static_cast<int>(std::min<long>(column_ + columns, INT_MAX));

  // Most texts are ASCII throughout and go on as they are.
  const auto is_high = [](char c) { return static_cast<std::uint8_t>(c) >= 128; };
  const auto first_high = std::find_if(text.begin(), text.end(), is_high);
  if (first_high == text.end()) {
    file_.Put(text);
    return;
  }
  encoded_.assign(text.begin(), first_high);
  for (auto it = first_high; it != text.end();) {
    encoded_ += kHighGlyphs[static_cast<std::uint8_t>(*it) - 128u];
    const auto next_high = std::find_if(++it, text.end(), is_high);
    encoded_.append(it, next_high);
    it = next_high;
  }
  file_.Put(encoded_);
}

void Utf8Channel::LineEnd() {
  file_.PutLine("");
  column_ = 1;
}

}  // namespace dyelist
