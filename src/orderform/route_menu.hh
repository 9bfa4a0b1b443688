#pragma once
// The inclusion order form's opening: the route menu, then the introduction or the end.

#include "shell/program.hh"

namespace dyelist {

// Menu item 3: route menu; "0" ends the program, otherwise the introduction decides between the
// declined screen and the form.
Step StartOrderForm(Program& program, int);

// Draws the route menu and reads the answer into RouteChoice.
void ShowRouteMenu(Program& program);

}  // namespace dyelist
