#include "colouriser/ansi_terminal.hh"

#include <algorithm>
#include <cstring>

#include "console/byte_scan.hh"
#include "console/control_bytes.hh"
#include "console/palette.hh"

namespace dyelist {
namespace {

using chr::kBackspace;
using chr::kBell;
using chr::kEsc;
using chr::kTab;
constexpr std::uint8_t kLineFeed = chr::kLf;
constexpr std::uint8_t kReturn = chr::kCr;

}  // namespace

void AnsiTerminal::Feed(std::string_view bytes) {
  // Each state takes as many bytes as it can in a loop of its own: most bytes are glyphs, and the
  // rest are mostly the colour sequences between them.
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p != end) {
    switch (state_) {
      case State::kText:
        p = TextBytes(p, end);
        break;
      case State::kEscape: {
        const auto code = static_cast<std::uint8_t>(*p++);
        if (code == '[') {
          state_ = State::kSequence;
          parameters_[0] = 0;  // each parameter is set to 0 when it starts
          parameter_count_ = 1;
        } else {
          state_ = State::kText;
          Glyph(kEsc);
          Text(code);
        }
        break;
      }
      case State::kSequence:
        p = SequenceBytes(p, end);
        break;
    }
  }
}

const char* AnsiTerminal::TextBytes(const char* p, const char* end) {
  while (p != end) {
    const auto code = static_cast<std::uint8_t>(*p);
    if (code >= ' ') {
      p += Glyphs(std::string_view(p, static_cast<std::size_t>(end - p)));
      continue;
    }
    ++p;
    Text(code);
    if (state_ != State::kText) break;
  }
  return p;
}

const char* AnsiTerminal::SequenceBytes(const char* p, const char* end) {
  while (p != end) {
    const auto code = static_cast<std::uint8_t>(*p++);
    if (code >= '0' && code <= '9') {
      // Parameters past the last that is kept are read and dropped.
      if (parameter_count_ <= kMostParameters) {
        int& parameter = parameters_[static_cast<std::size_t>(parameter_count_ - 1)];
        parameter = std::min(parameter * 10 + (code - '0'), kLargestParameter);
      }
    } else if (code == ';') {
      if (parameter_count_ < kMostParameters) {
        parameters_[static_cast<std::size_t>(parameter_count_++)] = 0;
      } else if (parameter_count_ == kMostParameters) {
        ++parameter_count_;
      }
    } else if (code >= 0x40 && code <= 0x7E) {
      state_ = State::kText;
      Sequence(code);
      break;
    } else if (code < 0x20 || code > 0x7E) {
      // Not part of any sequence: the sequence is dropped and the byte taken as text.
      state_ = State::kText;
      Text(code);
      break;
    }
    // Other bytes from 0x20 to 0x3F (private markers, intermediates) are read and ignored.
  }
  return p;
}

void AnsiTerminal::Text(std::uint8_t code) {
  switch (code) {
    case kBell:
      return;
    case kBackspace:
      if (column_ > 0) column_ = std::min(column_, kColumns) - 1;
      return;
    case kTab:
      // Spaces up to the next multiple of eight, on a new row when this one is full.
      if (column_ == kColumns) EndRow();
      Glyphs(std::string_view("        ", TabSpaces(static_cast<std::size_t>(column_))));
      return;
    case kLineFeed: {
      const int column = std::min(column_, kColumns - 1);
      EndRow();
      column_ = column;
      return;
    }
    case kReturn:
      column_ = 0;
      return;
    case kEsc:
      state_ = State::kEscape;
      return;
    default:
      Glyph(code);
  }
}

void AnsiTerminal::Glyph(std::uint8_t code) {
  const auto byte = static_cast<char>(code);
  Glyphs(std::string_view(&byte, 1), /*any_code=*/true);
}

std::size_t AnsiTerminal::Glyphs(std::string_view run, bool any_code) {
  if (column_ == kColumns) EndRow();
  // Columns passed over by a line feed's staircase are blank.
  for (; length_ < column_; ++length_) {
    codes_[static_cast<std::size_t>(length_)] = ' ';
    colours_[static_cast<std::size_t>(length_)] = PackedColours(7, 0);
  }
  const std::size_t room = std::min(run.size(), static_cast<std::size_t>(kColumns - column_));
  std::size_t n = 0;
  if (any_code) {
    n = room;
  } else {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(run.data());
    while (n + 8 <= room && !HasByteBelow(LoadWord(bytes + n), ' ')) n += 8;
    while (n < room && bytes[n] >= ' ') ++n;
  }
  const auto at = static_cast<std::size_t>(column_);
  if (at + n >= static_cast<std::size_t>(length_)) {
    // The run ends the row: whole moves, which the room after the row's last cell takes, where
    // the run has the bytes.
    if (n <= 16 && run.size() >= 16) {
      std::memcpy(codes_.data() + at, run.data(), 16);
    } else {
      std::memcpy(codes_.data() + at, run.data(), n);
    }
    const std::uint64_t four = pen_ * 0x0001000100010001ULL;  // four cells' colours, one move
    for (std::size_t done = 0; done < n; done += 4) {
      std::memcpy(colours_.data() + at + done, &four, sizeof four);
    }
  } else {
    // Over a part of the row (after a return or a backspace): the cells after it stay.
    std::memcpy(codes_.data() + at, run.data(), n);
    std::fill_n(colours_.data() + at, n, pen_);
  }
  column_ += static_cast<int>(n);
  length_ = std::max(length_, column_);
  return n;
}

void AnsiTerminal::EndRow() {
  sink_.Row(AnsiRow{codes_.data(), colours_.data(), static_cast<std::size_t>(length_)});
  length_ = 0;
  column_ = 0;
}

void AnsiTerminal::Finish() {
  if (length_ > 0) EndRow();
}

void AnsiTerminal::Sequence(std::uint8_t final_byte) {
  if (final_byte == 'm') {
    Colours();
  } else if (final_byte == 'J' && parameters_[0] == 2) {
    // The screen is blank and the cursor at home: what was on the row stays in the scroll.
    Finish();
    column_ = 0;
  }
}

void AnsiTerminal::Colours() {
  SetColours(
      Changed(pen_, ChangeOf(parameters_.data(), std::min(parameter_count_, kMostParameters))));
}

std::uint32_t AnsiTerminal::ColourChangeOf(std::string_view text) {
  // The changes of several sequences, one after the other, are one change.
  ColourChange all;
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* const end = p + text.size();
  while (p != end) {
    ColourChange change;
    p = ReadColourSequence(p, end, change);
    if (p == nullptr) return kNotColours;
    all = {static_cast<std::uint16_t>(all.keep & change.keep),
           static_cast<std::uint16_t>((all.set & change.keep) | change.set)};
  }
  return Packed(all);
}

}  // namespace dyelist
