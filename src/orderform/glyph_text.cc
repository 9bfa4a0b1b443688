#include "orderform/glyph_text.hh"

#include <cstdint>
#include <stdexcept>

#include "console/cp437.hh"

namespace dyelist {
namespace {

// Decodes one UTF-8 sequence starting at `at` and moves `at` past it.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<std::uint8_t>(text[at++]);
  int extra = 0;
  char32_t cp = lead;
  if (lead >= 0xF0) {
    extra = 3;
    cp = lead & 0x07U;
  } else if (lead >= 0xE0) {
    extra = 2;
    cp = lead & 0x0FU;
  } else if (lead >= 0xC0) {
    extra = 1;
    cp = lead & 0x1FU;
  } else if (lead >= 0x80) {
    throw std::invalid_argument("broken UTF-8 in a screen text");
  }
  for (; extra > 0; --extra) {
    if (at >= text.size()) throw std::invalid_argument("broken UTF-8 in a screen text");
    cp = (cp << 6) | (static_cast<std::uint8_t>(text[at++]) & 0x3FU);
  }
  return cp;
}

}  // namespace

std::string Cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t cp = NextCodePoint(utf8, at);
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    const std::optional<std::uint8_t> code = UnicodeToCp437(cp);
    if (!code) throw std::invalid_argument("a screen text has a glyph outside code page 437");
    out.push_back(static_cast<char>(*code));
  }
  return out;
}

}  // namespace dyelist
