#pragma once
// The program's version, one number for the title screen and --version: the build takes it
// from the project (the top CMakeLists.txt), which gives the manual page and the package theirs.

#include <string_view>

#ifndef DYELIST_VERSION
#error "DYELIST_VERSION must be defined by the build"
#endif

namespace dyelist {

inline constexpr std::string_view kProgramVersion = DYELIST_VERSION;

// The title screen's version bar, between columns 34 and 47.
inline constexpr std::string_view kVersionBar = " Version " DYELIST_VERSION " ";
static_assert(kVersionBar.size() == 14,
              "the title screen's bar holds a version of four characters");

}  // namespace dyelist
