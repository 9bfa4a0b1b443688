#pragma once
// The glyphs that screens and files draw, named once, and texts written as their pictures:
// "╔═══╗"_cp437 is turned into its code page 437 bytes when the program is built, so a drawing
// step reads like the picture it draws, costs nothing when it runs, and a glyph that code page
// 437 does not have (or broken UTF-8) fails the build.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/cp437.hh"

namespace dyelist {

namespace glyph_detail {

// Not a constant expression: a compile-time conversion that reaches one does not build, and the
// compiler names the function.
inline void GlyphNotInCodePage437() {}
inline void BrokenUtf8InAGlyphText() {}

// The code page 437 byte of code point `cp`: ASCII as it is, any other glyph by the table. Used
// only where it must be a constant: a glyph the table lacks reaches GlyphNotInCodePage437.
constexpr std::uint8_t CodeOf(char32_t cp) {
  if (cp < 0x80) return static_cast<std::uint8_t>(cp);
  for (int code = 1; code <= 255; ++code) {
    if (code >= 32 && code < 127) continue;
    if (Cp437ToUnicode(static_cast<std::uint8_t>(code)) == cp)
      return static_cast<std::uint8_t>(code);
  }
  GlyphNotInCodePage437();
  return 0;
}

// A UTF-8 string literal as a template argument.
template <std::size_t N>
struct Utf8Literal {
  consteval Utf8Literal(const char (&text)[N]) {  // NOLINT: implicit, as the literal operator needs
    for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
  }
  char chars[N]{};
};

// The number of characters of a UTF-8 text, each of which becomes one byte.
template <std::size_t N>
consteval std::size_t CountCharacters(const Utf8Literal<N>& text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if ((static_cast<unsigned char>(text.chars[i]) & 0xC0) != 0x80) ++count;
  }
  return count;
}

template <Utf8Literal kText>
struct Converted {
  static constexpr std::size_t kSize = CountCharacters(kText);
  static constexpr auto bytes = [] {
    struct Bytes {
      char data[kSize + 1]{};
    } out{};
    constexpr std::size_t kEnd = sizeof(kText.chars) - 1;  // without the terminating NUL
    std::size_t at = 0;
    for (std::size_t i = 0; i < kEnd;) {
      const auto lead = static_cast<unsigned char>(kText.chars[i]);
      const std::size_t length = lead < 0x80    ? 1
                                 : lead >= 0xF0 ? 4
                                 : lead >= 0xE0 ? 3
                                 : lead >= 0xC0 ? 2
                                                : 0;
      if (length == 0 || i + length > kEnd) BrokenUtf8InAGlyphText();
      char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(kText.chars[i + k]);
        if ((next & 0xC0) != 0x80) BrokenUtf8InAGlyphText();
        cp = (cp << 6) | (next & 0x3F);
      }
      out.data[at++] = static_cast<char>(CodeOf(cp));
      i += length;
    }
    return out;
  }();
};

}  // namespace glyph_detail

// A text of code page 437 bytes made when the program is built; it becomes a std::string where
// one is wanted, and joins others with +.
class GlyphText {
 public:
  constexpr explicit GlyphText(std::string_view bytes) : bytes_(bytes) {}
  constexpr std::string_view view() const { return bytes_; }
  constexpr operator std::string_view() const { return bytes_; }  // NOLINT: implicit on purpose
  operator std::string() const { return std::string(bytes_); }    // NOLINT: implicit on purpose

  friend std::string operator+(GlyphText a, const std::string& b) {
    return std::string(a.bytes_) + b;
  }
  friend std::string operator+(const std::string& a, GlyphText b) {
    return a + std::string(b.bytes_);
  }
  friend std::string operator+(GlyphText a, GlyphText b) {
    return std::string(a.bytes_) + std::string(b.bytes_);
  }
  friend constexpr bool operator==(GlyphText a, std::string_view b) { return a.bytes_ == b; }

 private:
  std::string_view bytes_;
};

// "█▀▀█"_cp437: the code page 437 bytes of the glyphs written.
template <glyph_detail::Utf8Literal kText>
consteval GlyphText operator""_cp437() {
  using C = glyph_detail::Converted<kText>;
  return GlyphText(std::string_view(C::bytes.data, C::kSize));
}

// The code page 437 code of one glyph, for a character drawn many times over.
consteval unsigned char Glyph(char32_t cp) {
  return glyph_detail::CodeOf(cp);
}

// The glyphs the screens and files draw by name.
namespace glyph {
inline constexpr unsigned char kFullBlock = Glyph(U'█');         // 219
inline constexpr unsigned char kUpperHalfBlock = Glyph(U'▀');    // 223
inline constexpr unsigned char kLowerHalfBlock = Glyph(U'▄');    // 220
inline constexpr unsigned char kLightShade = Glyph(U'░');        // 176
inline constexpr unsigned char kDoubleHorizontal = Glyph(U'═');  // 205
inline constexpr unsigned char kHorizontal = Glyph(U'─');        // 196
inline constexpr unsigned char kVertical = Glyph(U'│');          // 179
inline constexpr unsigned char kLeftTriangle = Glyph(U'◄');      // 17
inline constexpr unsigned char kAlmostEqual = Glyph(U'≈');       // 247, the title's waves
// 255 shows nothing, like a space, but is not one: it paints a cell in its colours where a
// space would be taken for the end of a text.
inline constexpr unsigned char kBlank = Glyph(U'\u00A0');  // 255
}  // namespace glyph

}  // namespace dyelist
