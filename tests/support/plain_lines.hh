#pragma once
// The rules for reading a text file's lines, one byte at a time and as plainly as they can be
// put: what the input file's faster paths must agree with.

#include <string>
#include <string_view>
#include <vector>

namespace dyelist::testing {

// A CR ends a line and an LF right after it belongs to that line end; an LF is part of the line,
// and so is a CR right after it; NUL bytes are dropped; a Ctrl-Z ends the data; a last line needs
// no line end.
inline std::vector<std::string> PlainLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool in_line = false;   // a byte of the next line has been taken
  bool after_lf = false;  // the byte before was an LF of the line
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1a') break;
    in_line = true;
    if (c == '\0') {
      after_lf = false;
    } else if (c == '\r' && !after_lf) {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      in_line = false;
    } else {
      line.push_back(c);
      after_lf = c == '\n';
    }
  }
  if (in_line) lines.push_back(line);
  return lines;
}

}  // namespace dyelist::testing
