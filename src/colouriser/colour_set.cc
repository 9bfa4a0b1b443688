/*
 * Sets the output mode and the nine code texts together, so that the header line and the line
 * rules agree on one flavour.
 */
#include "colouriser/colour_set.hh"

namespace dyelist {
namespace {

const std::string kEsc = "\x1b";

}  // namespace

void SelectAnsiSet(ColourCodes& codes) {
  codes.output_mode = OutputMode::kAnsi;
  // Within the set, bright_white turns bold on and the codes with "0;" reset it, so yellow's [33m
  // after [1;37m is still bold.
  codes.colour_set = ColourSet{
      .bright_white = kEsc + "[1;37m",
      .yellow = kEsc + "[33m",
      .magenta = kEsc + "[35m",
      .cyan = kEsc + "[36m",
      .dark_cyan = kEsc + "[0;36m",
      .red = kEsc + "[31m",
      .blue = kEsc + "[34m",
      .green = kEsc + "[32m",
      .normal = kEsc + "[0;37m",
  };
}

void SelectSetOf(OutputMode mode, ColourCodes& codes) {
  if (mode == OutputMode::kAnsi) {
    SelectAnsiSet(codes);
  } else {
    SelectWildcatSet(codes);
  }
}

void SelectWildcatSet(ColourCodes& codes) {
  codes.output_mode = OutputMode::kWildcat;
  codes.colour_set = ColourSet{
      .bright_white = "@0F@",
      .yellow = "@0E@",
      .magenta = "@0D@",
      .cyan = "@0B@",
      .dark_cyan = "@03@",
      .red = "@0C@",
      .blue = "@09@",
      .green = "@0A@",
      .normal = "@07@",
  };
}

// Needs a set selected first: the Wildcat header reads the yellow slot, giving "@0E@@CLS@".
std::string HeaderLine(const ColourCodes& codes) {
  if (codes.output_mode == OutputMode::kAnsi) return kEsc + "[2J" + kEsc + "[1;33;40m";
  return codes.colour_set.yellow + "@CLS@";
}

}  // namespace dyelist
