/*
 * Turns UTF-8 text into code page 437, one byte for each character, and throws
 * std::invalid_argument instead of dropping or replacing what it cannot convert.
 */
#include "orderform/glyph_text.hh"

#include <cstdint>
#include <stdexcept>

#include "console/cp437.hh"
#include "console/utf8.hh"

namespace dyelist {

std::string Cp437(std::string_view utf8) {
  std::string out;
  // The output is never longer than the input: "└" takes three bytes in UTF-8 and one, 0xC0, in
  // code page 437.
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Char c = DecodeUtf8(utf8.substr(at));
    if (c.status != Utf8Char::Status::kChar) {
      throw std::invalid_argument("broken UTF-8 in a screen text");
    }
    at += c.length;
    const char32_t cp = c.cp;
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
