#include "console/program_exit.hh"
#include "shell/program.hh"

namespace dyelist {

int RunSteps(Program& program, Step first) {
  int status = 0;
  try {
    Step step = first;
    while (step.run != nullptr) step = step.run(program, step.arg);
    status = step.exit_status;
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  program.con.Flush();
  return status;
}

}  // namespace dyelist
