#pragma once
// The two colour-code flavours of a colour file and the nine slots of the current one.

#include <string>

namespace dyelist {

enum class OutputMode { kAnsi = 1, kWildcat = 2 };

struct ColourSet {
  std::string bright_white;
  std::string yellow;
  std::string magenta;
  std::string cyan;
  std::string dark_cyan;
  std::string red;
  std::string blue;
  std::string green;
  std::string normal;
};

// The flavour of the current conversion run and its codes.
struct ColourCodes {
  OutputMode output_mode = OutputMode::kAnsi;
  ColourSet colour_set;
};

void SelectAnsiSet(ColourCodes& codes);
void SelectWildcatSet(ColourCodes& codes);

// The first line of every colour file of the flavour, without its line end.
std::string HeaderLine(const ColourCodes& codes);

}  // namespace dyelist
