#pragma once
// The short rising run of notes that opens the form and greets the operator at its end.

#include <string_view>

namespace dyelist {

inline constexpr std::string_view kOrderTune = " mf mn l64 t255 c c# d d+ e f f# g g# a a- a# b- b";

}  // namespace dyelist
