#pragma once
// Screens are fixed sequences of drawing steps: colours, a cursor move, a text, a line end.
// A table of steps, run by Draw, reads like the screen's own description. Steps are written with
// the fields named ({.fg = 15, .bg = 1, .row = 9, .col = 24, .text = "..."}), so that a swapped
// row and column cannot pass unseen, and a field left out is kept as it is.

#include <initializer_list>
#include <string>
#include <string_view>

namespace dyelist {

class Console;

inline constexpr int kKeep = -1;  // colour or position left as it is

struct DrawStep {
  int fg = kKeep;
  int bg = kKeep;   // kKeep with a foreground: SetColour with the foreground alone
  int row = kKeep;  // kKeep: no MoveCursor
  int col = kKeep;
  std::string text;
  bool line_end = true;  // PutLine rather than Put
};

void Draw(Console& con, const DrawStep& step);
void Draw(Console& con, std::initializer_list<DrawStep> steps);

// `count` copies of the character `code`.
inline std::string Repeat(int count, unsigned char code) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

// The one-character text of `code`.
inline std::string Char(unsigned char code) {
  return Repeat(1, code);
}

}  // namespace dyelist
