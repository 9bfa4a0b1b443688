#pragma once
// The notice shown in place of the screen while the terminal or console window is smaller than
// 80x25: its text broken into lines and centred in the window, the same on every system.

#include <string>
#include <vector>

namespace dyelist {

struct NoticeLine {
  int row = 1;  // from 1
  int column = 1;
  std::string text;  // ASCII
};

// The notice's lines for a window of `rows` x `columns`, each inside it.
std::vector<NoticeLine> LayOutSizeNotice(int rows, int columns);

}  // namespace dyelist
