#pragma once
// The two colour-code flavours of a colour file: the texts of their nine slots and header line.

#include <string>

#include "program/colour_codes.hh"

namespace dyelist {

void SelectAnsiSet(ColourCodes& codes);
void SelectWildcatSet(ColourCodes& codes);
// The set of `mode`.
void SelectSetOf(OutputMode mode, ColourCodes& codes);

// The first line of every colour file of the flavour, without its line end.
std::string HeaderLine(const ColourCodes& codes);

}  // namespace dyelist
