#include "colouriser/ansi_terminal.hh"

#include <algorithm>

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

// No parameter of a sequence the terminal acts on needs more digits than this.
constexpr int kLargestParameter = 9999;

}  // namespace

void AnsiTerminal::Feed(std::string_view bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t i = 0; i < size;) {
    const auto code = static_cast<std::uint8_t>(bytes[i]);
    if (state_ == State::kText && code >= ' ') {
      i += Glyphs(bytes.substr(i));
      continue;
    }
    ++i;
    switch (state_) {
      case State::kText:
        Text(code);
        break;
      case State::kEscape:
        if (code == '[') {
          state_ = State::kSequence;
          parameters_.fill(0);
          parameter_count_ = 1;
        } else {
          state_ = State::kText;
          Glyph(kEsc);
          Text(code);
        }
        break;
      case State::kSequence:
        if (code >= '0' && code <= '9') {
          // Parameters past the last that is kept are read and dropped.
          if (parameter_count_ <= kMostParameters) {
            int& p = parameters_[static_cast<std::size_t>(parameter_count_ - 1)];
            p = std::min(p * 10 + (code - '0'), kLargestParameter);
          }
        } else if (code == ';') {
          if (parameter_count_ <= kMostParameters) ++parameter_count_;
        } else if (code >= 0x40 && code <= 0x7E) {
          state_ = State::kText;
          Sequence(code);
        } else if (code < 0x20 || code > 0x7E) {
          // Not part of any sequence: the sequence is dropped and the byte taken as text.
          state_ = State::kText;
          Text(code);
        }
        // Other bytes from 0x20 to 0x3F (private markers, intermediates) are read and ignored.
        break;
    }
  }
}

void AnsiTerminal::Text(std::uint8_t code) {
  switch (code) {
    case kBell:
      return;
    case kBackspace:
      if (column_ > 0) column_ = std::min(column_, kColumns) - 1;
      return;
    case kTab:
      do Glyph(' ');
      while (column_ % 8 != 0 && column_ < kColumns);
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
  for (; length_ < column_; ++length_) cells_[static_cast<std::size_t>(length_)] = AnsiCell{};
  const auto foreground = static_cast<std::uint8_t>(foreground_ + (bold_ ? 8 : 0));
  const std::size_t room = std::min(run.size(), static_cast<std::size_t>(kColumns - column_));
  AnsiCell* cell = &cells_[static_cast<std::size_t>(column_)];
  std::size_t n = 0;
  for (; n < room && (any_code || static_cast<std::uint8_t>(run[n]) >= ' '); ++n) {
    *cell++ = AnsiCell{static_cast<std::uint8_t>(run[n]), foreground, background_};
  }
  column_ += static_cast<int>(n);
  length_ = std::max(length_, column_);
  return n;
}

void AnsiTerminal::EndRow() {
  sink_.Row(std::span<const AnsiCell>(cells_.data(), static_cast<std::size_t>(length_)));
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
  for (int i = 0; i < std::min(parameter_count_, kMostParameters); ++i) {
    const int p = parameters_[static_cast<std::size_t>(i)];
    if (p == 0) {
      foreground_ = 7;
      background_ = 0;
      bold_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p >= 30 && p <= 37) {
      foreground_ = kAnsiOfPcColour[static_cast<std::size_t>(p - 30)];  // its own inverse
    } else if (p >= 40 && p <= 47) {
      background_ = kAnsiOfPcColour[static_cast<std::size_t>(p - 40)];
    }
  }
}

}  // namespace dyelist
