#include "colouriser/utf8_channel.hh"

#include <algorithm>
#include <array>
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

int Utf8Channel::Column() const {
  return file_.Column() - extra_bytes_;
}

void Utf8Channel::Write(std::string_view text) {
  const std::size_t last_cr = text.rfind('\r');
  if (last_cr != std::string_view::npos) extra_bytes_ = 0;
  // Most texts are ASCII throughout and go on as they are.
  const auto is_high = [](char c) { return static_cast<std::uint8_t>(c) >= 128; };
  const auto first_high = std::find_if(text.begin(), text.end(), is_high);
  if (first_high == text.end()) {
    file_.Put(text);
    return;
  }
  encoded_.assign(text.begin(), first_high);
  for (auto it = first_high; it != text.end();) {
    const std::string& glyph = kHighGlyphs[static_cast<std::uint8_t>(*it) - 128u];
    encoded_ += glyph;
    // The file counts each byte of the glyph; the line has one character more.
    const auto at = static_cast<std::size_t>(it - text.begin());
    if (last_cr == std::string_view::npos || at > last_cr) {
      extra_bytes_ += static_cast<int>(glyph.size()) - 1;
    }
    const auto next_high = std::find_if(++it, text.end(), is_high);
    encoded_.append(it, next_high);
    it = next_high;
  }
  file_.Put(encoded_);
}

void Utf8Channel::LineEnd() {
  file_.PutLine("");
  extra_bytes_ = 0;
}

}  // namespace dyelist
