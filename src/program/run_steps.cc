#include "console/program_exit.hh"
#include "program/program.hh"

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
    try {
      con.CloseAllFiles();
    } catch (const DeviceError&) {
      // The first failure is the one that goes on.
    }
    throw;
  }
  try {
    // The last screen is shown before the files are completed: a spooler can take its time.
    con.Flush();
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  try {
    con.CloseAllFiles();
  } catch (const DeviceError& error) {
    // A file that could not be completed makes the run a failure after all.
    status = con.ReportFatalError(error);
  }
  con.Flush();
  return status;
}

}  // namespace dyelist
