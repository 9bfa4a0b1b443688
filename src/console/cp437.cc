#include "console/cp437.hh"

#include <algorithm>
#include <array>

#include "console/utf8.hh"

namespace dyelist {
namespace {

// Glyphs of codes 0-31 and 127-255; 32-126 are ASCII. 16 and 17 use the console's triangles.
constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<char32_t, 129> kHigh = {
    0x2302,                                                          // 127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};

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

constexpr char32_t GlyphOf(int code) {
  if (code < 32) return kLow[static_cast<std::size_t>(code)];
  if (code < 127) return static_cast<char32_t>(code);
  return kHigh[static_cast<std::size_t>(code - 127)];
}

// Every glyph of codes 1-255 (code 0 shows the same blank as the space) and the look-alikes.
constexpr auto kReverse = [] {
  std::array<Reverse, 255 + std::size(kLookAlikes)> table{};
  std::size_t n = 0;
  for (int code = 1; code <= 255; ++code) {
    table[n++] = {GlyphOf(code), static_cast<std::uint8_t>(code)};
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

char32_t Cp437ToUnicode(std::uint8_t code) {
  return GlyphOf(code);
}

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
