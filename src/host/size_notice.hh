#pragma once
// The notice shown in place of the screen while the terminal or console window is too small for
// it: its text broken into lines and centred in the window, in the words of the terminal's
// notice. The keys that end the run at it are the same too.

#include <string>
#include <vector>

#include "console/keys.hh"

namespace dyelist {

struct NoticeLine {
  int row = 1;  // from 1
  int column = 1;
  std::string text;  // ASCII
};

// The notice's lines for a window of `rows` x `columns` that needs `needed_rows` x 80, each
// inside it.
std::vector<NoticeLine> LayOutSizeNotice(int rows, int columns, int needed_rows);

// The keys that end the run at the notice, where nothing else can be done: F10, Esc and q.
bool EndsAtNotice(const Key& key);

}  // namespace dyelist
