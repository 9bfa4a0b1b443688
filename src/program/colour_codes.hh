#pragma once
// The colour-code flavour of the current conversion run and the nine slots of its codes, as the
// program state holds them; the two flavours' texts are the colouriser's.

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

// OutputMode and the ColourSet together.
struct ColourCodes {
  OutputMode output_mode = OutputMode::kAnsi;
  ColourSet colour_set;
};

}  // namespace dyelist
