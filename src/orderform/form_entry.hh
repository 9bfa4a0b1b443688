#pragma once
// The eleven-question form that fills the OrderForm, and the pause before the preview.

#include "shell/program.hh"

namespace dyelist {

// Draws the frame, asks every question anew and passes control to the listing preview.
Step EnterForm(Program& program, int);

}  // namespace dyelist
