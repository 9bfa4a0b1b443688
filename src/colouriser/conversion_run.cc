#include "colouriser/conversion_run.hh"

#include "shell/main_menu.hh"

namespace dyelist {

Step StartConversion(Program& program, int item) {
  // Filled by the conversion run; until then the menu comes back.
  if (item == 1) {
    SelectAnsiSet(program.colours);
  } else {
    SelectWildcatSet(program.colours);
  }
  return Step::To(StartUp);
}

}  // namespace dyelist
