#pragma once
// Reading the screen model in tests.

#include <string>

#include "console/screen.hh"

namespace dyelist::testing {

// The character codes of row `row`, columns `first` to `last`, as a byte string.
std::string Text(const Screen& screen, int row, int first = 1, int last = Screen::kColumns);

// True when every cell of the range holds `code` in `foreground` on `background`.
bool CellsAre(const Screen& screen, int row, int first, int last, unsigned char code,
              int foreground, int background);

// True when the cells of the range hold `text` in `foreground` on `background`.
bool TextIs(const Screen& screen, int row, int first, std::string_view text, int foreground,
            int background);

// A readable dump of the screen (code page 437 shown as UTF-8), for failure messages.
std::string Dump(const Screen& screen);

}  // namespace dyelist::testing
