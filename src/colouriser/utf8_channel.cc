#include "colouriser/utf8_channel.hh"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "console/byte_scan.hh"
#include "console/cp437.hh"
#include "console/utf8.hh"

namespace dyelist {
namespace {

// The UTF-8 form of each byte, as AppendCp437AsUtf8 gives it: the byte itself below 128, its
// glyph's two or three bytes from 128 up.
struct Utf8Form {
  std::array<char, 3> bytes;
  std::uint8_t size;
};

// Made when a UTF-8 colour file is first written, not in every run of the program.
const std::array<Utf8Form, 256>& Utf8Forms() {
  static const std::array<Utf8Form, 256> kForms = [] {
    std::array<Utf8Form, 256> forms{};
    for (int code = 0; code < 256; ++code) {
      std::string text;
      if (code < 128) {
        text.push_back(static_cast<char>(code));
      } else {
        AppendUtf8(text, Cp437ToUnicode(static_cast<std::uint8_t>(code)));
      }
      Utf8Form& form = forms[static_cast<std::size_t>(code)];
      std::memcpy(form.bytes.data(), text.data(), text.size());
      form.size = static_cast<std::uint8_t>(text.size());
    }
    return forms;
  }();
  return kForms;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
// The first byte of a word is its lowest: the masks below keep a word's first bytes.
static_assert(std::endian::native == std::endian::little);

// The bytes the UTF-8 form of the `size` bytes at `text` has more than they have. The `readable`
// bytes from `text` on may be read: the bytes past `size` are passed over 16 at a time with the
// rest of the line, and do not count.
std::size_t ExtraBytes(const char* text, std::size_t size, std::size_t readable,
                       const std::array<Utf8Form, 256>& forms) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  std::size_t i = 0;
  std::uint64_t high = 0;  // a word with a byte from 128 up was seen
  for (; i + 16 <= size; i += 16) high |= LoadWord(bytes + i) | LoadWord(bytes + i + 8);
  if (i < size && i + 16 <= readable) {
    // The last words, with the bytes past the line masked off.
    const std::size_t left = size - i;
    const std::uint64_t first = LoadWord(bytes + i);
    const std::uint64_t second = LoadWord(bytes + i + 8);
    high |= left >= 8 ? first | (left == 8 ? 0 : second & (~std::uint64_t{0} >> (8 * (16 - left))))
                      : first & (~std::uint64_t{0} >> (8 * (8 - left)));
    i = size;
  }
  for (std::size_t k = i; k < size; ++k) high |= bytes[k];
  if ((high & kHighBits) == 0) [[likely]] {
    return 0;
  }
  std::size_t extra = 0;
  for (std::size_t k = 0; k < size; ++k) extra += forms[bytes[k]].size - 1U;
  return extra;
}

// Re-encodes the `size` bytes at `text` where they lie, from the end, into the `size + extra`
// bytes from `text` on (`extra` as ExtraBytes gives it). What comes before the first byte from
// 128 up stays where it is.
void EncodeInPlace(char* text, std::size_t size, std::size_t extra,
                   const std::array<Utf8Form, 256>& forms) {
  char* to = text + size + extra;
  for (std::size_t i = size; extra > 0;) {
    const auto code = static_cast<std::uint8_t>(text[--i]);
    const Utf8Form& form = forms[code];
    to -= form.size;
    std::memcpy(to, form.bytes.data(), form.size);  // over bytes already read only
    extra -= form.size - 1U;
  }
}

}  // namespace

int Utf8Channel::Column() const {
  return file_.Column() - extra_bytes_;
}

char* Utf8Channel::LineRoom(std::size_t size) {
  room_ = file_.LineRoom(size);
  room_size_ = size;
  return room_;
}

void Utf8Channel::PutLineInRoom(std::size_t size) {
  const auto& forms = Utf8Forms();
  const std::size_t extra = ExtraBytes(room_, size, room_size_, forms);
  extra_bytes_ = 0;
  if (extra == 0) [[likely]] {
    file_.PutLineInRoom(size);
    return;
  }
  if (file_.LineRoom(size + extra) == room_) {
    EncodeInPlace(room_, size, extra, forms);
    file_.PutLineInRoom(size + extra);
    return;
  }
  // No room for the longer line: it goes out through the file's plain path.
  encoded_.clear();
  AppendCp437AsUtf8(encoded_, std::string_view(room_, size));
  file_.PutLine(encoded_);
}

void Utf8Channel::Write(std::string_view text) {
  // The file counts each byte of a glyph; the line has one character more. Only what follows the
  // last CR of the text is on the line the column counts.
  const std::size_t last_cr = text.rfind('\r');
  const std::size_t line_from = last_cr == std::string_view::npos ? 0 : last_cr + 1;
  encoded_.clear();
  AppendCp437AsUtf8(encoded_, text.substr(0, line_from));
  const std::size_t line_start = encoded_.size();
  AppendCp437AsUtf8(encoded_, text.substr(line_from));
  if (last_cr != std::string_view::npos) extra_bytes_ = 0;
  extra_bytes_ += static_cast<int>(encoded_.size() - line_start - (text.size() - line_from));
  file_.Put(encoded_);
}

void Utf8Channel::LineEnd() {
  file_.PutLine("");
  extra_bytes_ = 0;
}

}  // namespace dyelist
