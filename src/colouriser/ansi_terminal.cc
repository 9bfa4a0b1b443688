#include "colouriser/ansi_terminal.hh"

#include <algorithm>

namespace dyelist {
namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kReturn = 13;
constexpr std::uint8_t kEsc = 27;

// The PC colour number of each ANSI colour 0-7 (ANSI counts red before blue, the PC blue first).
constexpr std::array<std::uint8_t, 8> kPcColourOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// No parameter of a sequence the terminal acts on needs more digits than this.
constexpr int kLargestParameter = 9999;

}  // namespace

void AnsiTerminal::Feed(std::string_view bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t i = 0; i < size;) {
    const auto code = static_cast<std::uint8_t>(bytes[i]);
    if (state_ == State::kText && code >= ' ') {
      // A run of glyphs goes straight into the row's cells, as far as the row has room.
      if (column_ == kColumns) EndRow();
      for (; length_ < column_; ++length_) cells_[static_cast<std::size_t>(length_)] = AnsiCell{};
      const AnsiCell pen{0, static_cast<std::uint8_t>(foreground_ + (bold_ ? 8 : 0)), background_};
      const std::size_t end = std::min(size, i + static_cast<std::size_t>(kColumns - column_));
      AnsiCell* cell = &cells_[static_cast<std::size_t>(column_)];
      const std::size_t start = i;
      for (; i < end && static_cast<std::uint8_t>(bytes[i]) >= ' '; ++i) {
        *cell++ = AnsiCell{static_cast<std::uint8_t>(bytes[i]), pen.foreground, pen.background};
      }
      column_ += static_cast<int>(i - start);
      length_ = std::max(length_, column_);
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
  if (column_ == kColumns) EndRow();
  // Columns passed over by a line feed's staircase are blank.
  for (; length_ < column_; ++length_) cells_[static_cast<std::size_t>(length_)] = AnsiCell{};
  const auto foreground = static_cast<std::uint8_t>(foreground_ + (bold_ ? 8 : 0));
  cells_[static_cast<std::size_t>(column_)] = AnsiCell{code, foreground, background_};
  ++column_;
  length_ = std::max(length_, column_);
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
      foreground_ = kPcColourOfAnsi[static_cast<std::size_t>(p - 30)];
    } else if (p >= 40 && p <= 47) {
      background_ = kPcColourOfAnsi[static_cast<std::size_t>(p - 40)];
    }
  }
}

}  // namespace dyelist
