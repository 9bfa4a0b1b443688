#pragma once
// The inclusion order form's opening: the route menu, then the introduction or the end.

#include "program/program.hh"

namespace dyelist {

// Draws the route menu and reads the answer into route_choice.
void ShowRouteMenu(Program& program);

}  // namespace dyelist
