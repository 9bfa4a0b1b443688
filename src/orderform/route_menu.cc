#include "orderform/route_menu.hh"

#include "shell/main_menu.hh"

namespace dyelist {

Step StartOrderForm(Program&, int) {
  // Filled by the order form; until then the menu comes back.
  return Step::To(StartUp);
}

}  // namespace dyelist
