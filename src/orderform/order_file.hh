#pragma once
// The order for the upload route: the file INCLUDE.FRM in the current directory.

#include "shell/program.hh"

namespace dyelist {

inline constexpr char kOrderFileName[] = "INCLUDE.FRM";

// Writes INCLUDE.FRM, replacing any file of that name, and passes control to the thank-you screen.
Step WriteOrderFile(Program& program, int);

}  // namespace dyelist
