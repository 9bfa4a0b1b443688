#pragma once
// Program-wide state and the step loop that carries control from screen to screen.
//
// Steps hand control to each other and never return; each step function returns the next step
// instead, and one loop runs steps until the end, so the stack never grows.

#include <cstdint>
#include <string>

#include "console/console.hh"
#include "program/colour_codes.hh"
#include "program/order_form.hh"

namespace dyelist {

struct Program {
  explicit Program(Console& console) : con(console) {}

  Console& con;
  std::int64_t listing_count = 0;  // the listings counted by the last conversion
  ColourCodes colours;             // the flavour chosen and its colour codes
  std::string route_choice;        // the route menu's answer: "0", "1" or any other text
  OrderForm order_form;
};

struct Step {
  using Function = Step (*)(Program&, int);

  Function run = nullptr;  // nullptr: the program ends with `exit_status`
  int arg = 0;
  int exit_status = 0;

  static Step To(Function f, int arg = 0) { return Step{f, arg, 0}; }
  static Step End(int status = 0) { return Step{nullptr, 0, status}; }
};

// Runs steps from `first` until one ends the program; returns the exit status. A device failure
// ends the run through the error report; every end closes all files.
int RunSteps(Program& program, Step first);

}  // namespace dyelist
