/*
 * Fills the window's sizes into one text, breaks it at spaces into lines at least two columns
 * narrower than the window, and centres each line. No state is kept, so a new size needs a new
 * call.
 */
#include "host/size_notice.hh"

#include <algorithm>
#include <string_view>

namespace dyelist {
namespace {

// The notice for a window of `rows` x `columns`.
std::string Notice(int rows, int columns, int needed_rows) {
  return "Please enlarge the terminal to at least 80 x " + std::to_string(needed_rows) +
         " characters (it is " + std::to_string(columns) + " x " + std::to_string(rows) +
         " now). DYELIST! goes on where it was as soon as it fits. F10, Esc or q quits.";
}

// `text` broken into lines of at most `width` characters, at spaces where it can be.
std::vector<std::string> Wrap(std::string_view text, int width) {
  std::vector<std::string> lines;
  const auto w = static_cast<std::size_t>(std::max(width, 1));
  while (!text.empty()) {
    std::size_t cut = text.size();
    if (cut > w) {
      // A space at index w counts, so "hello world" at width 5 gives "hello". A cut of 0 would add
      // an empty line.
      cut = text.rfind(' ', w);
      if (cut == std::string_view::npos || cut == 0) cut = w;
    }
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
}

}  // namespace

bool EndsAtNotice(const Key& key) {
  return key == Key::Extended(scan::kF10) || key == Key::Char(chr::kEsc) || key == Key::Char('q');
}

std::vector<NoticeLine> LayOutSizeNotice(int rows, int columns, int needed_rows) {
  const std::vector<std::string> lines = Wrap(Notice(rows, columns, needed_rows), columns - 2);
  // Three lines in 10 rows start at row 4. When the text has more lines than the window has rows,
  // it starts at row 1 and the loop drops the rest.
  const int first = std::max(1, (rows - static_cast<int>(lines.size())) / 2 + 1);
  std::vector<NoticeLine> laid;
  for (std::size_t i = 0; i < lines.size() && first + static_cast<int>(i) <= rows; ++i) {
    const int column = std::max(1, (columns - static_cast<int>(lines[i].size())) / 2 + 1);
    laid.push_back({first + static_cast<int>(i), column, lines[i]});
  }
  return laid;
}

}  // namespace dyelist
