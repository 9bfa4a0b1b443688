#include "console/utf8.hh"

#include <array>
#include <cstdint>

namespace dyelist {
namespace {

// The forms a lead byte starts, with the range its second byte must be in: the narrower ranges
// are what exclude overlong forms, surrogates and code points past U+10FFFF.
struct Form {
  std::uint8_t first, last;  // lead bytes
  std::size_t length;        // bytes in all
  std::uint8_t second_min, second_max;
  std::uint8_t lead_bits;  // the code point's bits in the lead byte
};

constexpr std::array<Form, 8> kForms = {{
    {0xC2, 0xDF, 2, 0x80, 0xBF, 0x1F},
    {0xE0, 0xE0, 3, 0xA0, 0xBF, 0x0F},
    {0xE1, 0xEC, 3, 0x80, 0xBF, 0x0F},
    {0xED, 0xED, 3, 0x80, 0x9F, 0x0F},
    {0xEE, 0xEF, 3, 0x80, 0xBF, 0x0F},
    {0xF0, 0xF0, 4, 0x90, 0xBF, 0x07},
    {0xF1, 0xF3, 4, 0x80, 0xBF, 0x07},
    {0xF4, 0xF4, 4, 0x80, 0x8F, 0x07},
}};

const Form* FormOf(std::uint8_t lead) {
  for (const Form& f : kForms) {
    if (lead >= f.first && lead <= f.last) return &f;
  }
  return nullptr;
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view in) {
  const auto lead = static_cast<std::uint8_t>(in[0]);
  if (lead < 0x80) return {Utf8Char::Status::kChar, lead, 1};
  const Form* form = FormOf(lead);
  if (form == nullptr) return {Utf8Char::Status::kInvalid, 0, 1};
  char32_t cp = lead & form->lead_bits;
  for (std::size_t i = 1; i < form->length; ++i) {
    if (i == in.size()) return {Utf8Char::Status::kIncomplete, 0, 0};
    const auto b = static_cast<std::uint8_t>(in[i]);
    const bool fits = i == 1 ? b >= form->second_min && b <= form->second_max : (b & 0xC0) == 0x80;
    // The bytes before a misfit are skipped; the misfit may start the next character.
    if (!fits) return {Utf8Char::Status::kInvalid, 0, i};
    cp = (cp << 6) | (b & 0x3Fu);
  }
  return {Utf8Char::Status::kChar, cp, form->length};
}

void AppendUtf8(std::string& out, char32_t cp) {
  out.append(EncodeUtf8(cp).View());
}

}  // namespace dyelist
