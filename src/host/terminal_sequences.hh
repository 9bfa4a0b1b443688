#pragma once
// The control sequences the program sends to a terminal, named once, and the one writer of a
// cursor move. ECMA-48 and DEC names; what each does on the terminals the program supports.

#include <initializer_list>
#include <string>
#include <string_view>

namespace dyelist::seq {

inline constexpr std::string_view kCsi = "\x1b[";  // starts the sequences with parameters
inline constexpr std::string_view kResetAttributes = "\x1b[0m";  // SGR 0: default colours
inline constexpr std::string_view kHome = "\x1b[H";              // CUP: row 1, column 1
inline constexpr std::string_view kClearScreen = "\x1b[2J";      // ED 2: the whole screen
inline constexpr std::string_view kHideCursor = "\x1b[?25l";     // DECTCEM off
inline constexpr std::string_view kShowCursor = "\x1b[?25h";     // DECTCEM on
inline constexpr std::string_view kBell = "\a";

// Cursor shapes: DECSCUSR (xterm, VTE, Konsole, tmux, ...), blinking as the PC cursor blinks,
// and the Linux console's own (its cursor sizes).
inline constexpr std::string_view kBlinkingUnderline = "\x1b[3 q";
inline constexpr std::string_view kBlinkingBlock = "\x1b[1 q";
inline constexpr std::string_view kDefaultShape = "\x1b[0 q";
inline constexpr std::string_view kLinuxUnderline = "\x1b[?2c";
inline constexpr std::string_view kLinuxHalfBlock = "\x1b[?4c";
inline constexpr std::string_view kLinuxDefaultShape = "\x1b[?0c";

// Whether `text` is exactly `parts` one after the other: for the texts that must be literals
// (what a signal handler writes), checked against the table when the program is built.
constexpr bool IsJoined(std::string_view text, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) {
    if (!text.starts_with(part)) return false;
    text.remove_prefix(part.size());
  }
  return text.empty();
}

}  // namespace dyelist::seq

namespace dyelist {

// Appends the number `n` in decimal, as a sequence's parameter.
inline void AppendDecimal(int n, std::string& out) {
  out += std::to_string(n);
}

// Appends the sequence that puts the cursor at `row`, `column` (counted from 1): CUP.
inline void AppendCursorMove(int row, int column, std::string& out) {
  out += seq::kCsi;
  AppendDecimal(row, out);
  out += ';';
  AppendDecimal(column, out);
  out += 'H';
}

// Appends xterm's request to make the text area `rows` by `columns` characters (XTWINOPS 8).
inline void AppendResizeRequest(int rows, int columns, std::string& out) {
  out += seq::kCsi;
  out += "8;";
  AppendDecimal(rows, out);
  out += ';';
  AppendDecimal(columns, out);
  out += 't';
}

}  // namespace dyelist
