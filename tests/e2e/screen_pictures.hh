#pragma once
// The README's pictures: the real binary run on a pseudo-terminal through a conversion of the
// sample directory and an order by the upload route, each screen taken as an SVG picture once it
// has been drawn in full, and the colour file that the conversion wrote as a terminal shows it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dyelist::e2e {

struct Picture {
  std::string name;   // the file's name without ".svg"
  std::string title;  // what it shows, also its caption
  std::string svg;
};

// Every picture, always in the same order. The program works in scratch folders holding a copy
// of `sample_directory`. Throws std::runtime_error, naming the screen it waited for and showing
// the one it got, when the program does not go as scripted.
std::vector<Picture> TakePictures(const std::filesystem::path& sample_directory);

// Writes each picture as NAME.svg into `folder`, which must exist.
void WritePictures(const std::vector<Picture>& pictures, const std::filesystem::path& folder);

// A colour file's bytes for a UTF-8 terminal: each code page 437 character as its glyph, the
// escape sequences and the line ends (CR, LF) as they are.
std::string TerminalBytes(std::string_view colour_file);

// The first `count` lines of `text`, without the line end of the last one, so that a terminal of
// `count` rows shows them all without scrolling.
std::string_view FirstLines(std::string_view text, int count);

}  // namespace dyelist::e2e
