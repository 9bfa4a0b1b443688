#pragma once
// The order for the upload route: the file INCLUDE.FRM in the current directory.

namespace dyelist {

inline constexpr char kOrderFileName[] = "INCLUDE.FRM";

}  // namespace dyelist
