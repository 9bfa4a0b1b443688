/*
 * Prints the usage line to stderr and returns 2, whatever the arguments.
 */
#include "colouriser/command_line.hh"

#include <cstdio>

namespace dyelist {

int RunCommandLine(int, char**) {
  std::fputs("usage: dyelist\n", stderr);
  return 2;
}

}  // namespace dyelist
