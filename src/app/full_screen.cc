#include "app/full_screen.hh"

#include "app/replacing_file_system.hh"
#include "console/program_exit.hh"
#include "program/program.hh"
#include "program/steps.hh"
#ifdef _WIN32
#include "host/windows_printer_port.hh"
#else
#include "host/posix_printer_port.hh"
#endif

namespace dyelist {

int RunFullScreen(Terminal& terminal, Clock& clock, ToneDevice& tones, FileSystem& disk,
                  const StopRequest& stop) {
  // A failed run leaves last month's file as it was.
  ReplacingFileSystem files(disk, ReplacingFileSystem::Dash::kFileName);
  const auto printer = MakeConfiguredPrinterPort(stop);
  Console con({terminal, clock, tones, files, *printer, stop});
  Program program(con);
  try {
    return RunSteps(program, Step::To(StartUp));
  } catch (const ProgramExit& exit) {
    // A stop that came while the last frame was being shown; the files are closed already.
    return exit.status;
  }
}

}  // namespace dyelist
