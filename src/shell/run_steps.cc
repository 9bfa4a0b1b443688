/*
 * Runs one step after another until one has no function to run, then closes the files and flushes
 * the console; a device failure or a ProgramExit sets the exit status instead.
 */
#include "console/program_exit.hh"
#include "shell/program.hh"

namespace dyelist {

int RunSteps(Program& program, Step first) {
  Console& con = program.con;
  int status = 0;
  try {
    Step step = first;
    while (step.run != nullptr) step = step.run(program, step.arg);
    status = step.exit_status;
  } catch (const DeviceError& error) {
    status = con.ReportFatalError(error);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  } catch (...) {
    // Whatever ends the run, nothing written may be lost.
    con.CloseAllFiles();
    throw;
  }
  con.CloseAllFiles();
  con.Flush();
  return status;
}

}  // namespace dyelist
