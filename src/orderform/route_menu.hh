#pragma once
// The inclusion order form's opening: the route menu and the introduction.

#include "shell/program.hh"

namespace dyelist {

// Menu item 3: route menu, introduction, then the form.
Step StartOrderForm(Program& program, int);

}  // namespace dyelist
