#include "console/cp437.hh"

#include <algorithm>
#include <array>

#include "console/utf8.hh"

namespace dyelist {
namespace {

// ASCII look-alikes for codes 0-31 and 127-255, in the same order as the tables above.
constexpr std::string_view kAsciiLow = " @@vo%%*o0o%%dd*><|!PS_|^v><L-^v";
constexpr std::string_view kAsciiHigh =
    "^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#_||\""
    "aBGpSsmtFTOd8fen"
    "=+><()/~o..vn2# ";

static_assert(kAsciiLow.size() == 32);
static_assert(kAsciiHigh.size() == 129);

// Code points and the codes whose glyphs they are, in code point order for a binary search.
struct Reverse {
  char32_t cp;
  std::uint8_t code;
};

// Common look-alikes that keyboards produce for the same glyphs.
constexpr Reverse kLookAlikes[] = {
    {0x03B2, 225},  // Greek beta for sharp s
    {0x2211, 228},  // n-ary sum for capital sigma
    {0x03A0, 227},  // capital pi for small pi
    {0x2205, 237},  // empty set for phi
    {0x2208, 238},  // element-of for epsilon
    {0x20AC, 238},  // euro sign for epsilon, as the console fonts show it
};

// Every glyph of codes 1-255 (code 0 shows the same blank as the space) and the look-alikes.
constexpr auto kReverse = [] {
  std::array<Reverse, 255 + std::size(kLookAlikes)> table{};
  std::size_t n = 0;
  for (int code = 1; code <= 255; ++code) {
    table[n++] = {Cp437ToUnicode(static_cast<std::uint8_t>(code)), static_cast<std::uint8_t>(code)};
  }
  for (const Reverse& r : kLookAlikes) table[n++] = r;
  std::sort(table.begin(), table.end(), [](Reverse a, Reverse b) { return a.cp < b.cp; });
  return table;
}();
static_assert(std::adjacent_find(kReverse.begin(), kReverse.end(),
                                 [](Reverse a, Reverse b) { return a.cp == b.cp; }) ==
                  kReverse.end(),
              "every glyph stands for one code");

}  // namespace

std::optional<std::uint8_t> UnicodeToCp437(char32_t cp) {
  if (cp >= 32 && cp < 127) return static_cast<std::uint8_t>(cp);
  const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), cp,
                                   [](Reverse r, char32_t wanted) { return r.cp < wanted; });
  if (it == kReverse.end() || it->cp != cp) return std::nullopt;
  return it->code;
}

char Cp437ToAscii(std::uint8_t code) {
  if (code < 32) return kAsciiLow[code];
  if (code < 127) return static_cast<char>(code);
  return kAsciiHigh[code - 127u];
}

void AppendCp437AsUtf8(std::string& out, std::string_view text) {
  const auto is_high = [](char c) { return static_cast<std::uint8_t>(c) >= 128; };
  for (auto it = text.begin(); it != text.end();) {
    const auto high = std::find_if(it, text.end(), is_high);
    out.append(it, high);
    if (high == text.end()) break;
    AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(*high)));
    it = high + 1;
  }
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendCp437AsUtf8(out, text);
  return out;
}

}  // namespace dyelist
