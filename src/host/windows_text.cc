/*
 * Converts between UTF-8 and Windows' UTF-16. Malformed UTF-8 yields no string at all, while the
 * way back has no failure result; surrogates that stand alone are let through in both directions.
 */
#include "host/windows_text.hh"

#include <cstdint>

#include "console/utf8.hh"

namespace dyelist {
namespace {

constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateLast = 0xDFFF;

void AppendUtf16(std::wstring& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<wchar_t>(c));
  } else {
    // U+1F600 leaves 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give
    // 0xDE00.
    c -= 0x10000;
    out.push_back(static_cast<wchar_t>(kSurrogateFirst + (c >> 10)));
    out.push_back(static_cast<wchar_t>(kLowSurrogateFirst + (c & 0x3FF)));
  }
}

}  // namespace

std::optional<std::wstring> WideFromUtf8(std::string_view utf8) {
  std::wstring out;
  // Enough for any input: one to three bytes become one unit, four bytes become two.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;  // the smallest character of this length: shorter forms are refused
    if (lead < 0x80) {
      length = 1, c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, c = lead & 0x07, least = 0x10000;
    } else {
      return std::nullopt;
    }
    if (utf8.size() - i < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    // The bytes C0 80 decode to 0, below the 0x80 that two bytes must reach, and are refused.
    if (c < least || c > 0x10FFFF) return std::nullopt;
    // A high surrogate followed by a low one is the WTF-8 of a pair that was split: it is kept
    // as the pair, as UTF-16 has it.
    AppendUtf16(out, c);
    i += length;
  }
  return out;
}

std::string Utf8FromWide(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = static_cast<char16_t>(wide[i]);
    if (c >= kSurrogateFirst && c < kLowSurrogateFirst && i + 1 < wide.size()) {
      const char32_t low = static_cast<char16_t>(wide[i + 1]);
      if (low >= kLowSurrogateFirst && low <= kSurrogateLast) {
        // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of `i` skips the
        // low half.
        c = 0x10000 + ((c - kSurrogateFirst) << 10) + (low - kLowSurrogateFirst);
        ++i;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace dyelist
