// Builds the real devices, runs the program and returns its exit status.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string_view>
#include <vector>

#include "app/command_line.hh"
#include "app/full_screen.hh"
#include "console/console.hh"
#include "host/colour_mode.hh"
#include "host/posix_file_system.hh"
#include "host/real_clock.hh"
#include "host/sound_device.hh"
#include "host/stop_signal.hh"
#include "host/terminal_ui.hh"

namespace {

// Keeps the standard handles taken: with one closed, the first file opened would get its number,
// and a message meant for standard output would land in the colour file. A closed one is taken
// by a handle that refuses every write, so that writing to it fails as it would have.
void HoldStandardHandles() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, the lower ones being open by now.
    ::open("/dev/null", O_RDONLY);
  }
}

// A command line with arguments: help, version or a batch conversion.
int RunCommandLine(int argc, char** argv) {
  HoldStandardHandles();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const int status =
      dyelist::FinishStandardOutput(dyelist::RunCommandLine(args, std::cout, std::cerr));
  // Stopped by a signal, with the colour file completed: dies of it.
  dyelist::DieOfStopSignal(dyelist::SignalStopRequest());
  return status;
}

// One stop request for the console and every device: signals ask through it, and so does the
// terminal when it is lost.
int RunOnTerminal(dyelist::SignalStopRequest& stop) {
  dyelist::TerminalUi terminal(STDIN_FILENO, STDOUT_FILENO, dyelist::DetectProfile(), stop);
  dyelist::RealClock clock(stop);
  const auto tones = dyelist::MakeSoundDevice();
  dyelist::PosixFileSystem disk(stop);
  // The terminal is handed back as `terminal` goes.
  return dyelist::RunFullScreen(terminal, clock, *tones, disk, stop);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return RunCommandLine(argc, argv);
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs(dyelist::kNotATerminalMessage, stderr);
    return 1;
  }
  // A terminal that cannot place the cursor (TERM=dumb: an editor's shell buffer, a plain log
  // console) would show the screen's bytes as garbage: not one is written to it.
  if (const char* term = std::getenv("TERM"); term != nullptr && std::string_view(term) == "dumb") {
    std::fputs(
        "dyelist: this terminal (TERM=dumb) cannot move the cursor, which the full-screen "
        "program needs; batch mode needs no terminal (see dyelist --help)\n",
        stderr);
    return 1;
  }
  std::setlocale(LC_ALL, "");
  dyelist::SignalStopRequest stop;
  int status = 0;
  try {
    status = RunOnTerminal(stop);
  } catch (const std::bad_alloc&) {
    // Files closed and the terminal handed back on the way here.
    std::fputs("dyelist: Out of memory\n", stderr);
    status = 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "dyelist: %s\n", error.what());
    status = 1;
  }
  dyelist::DieOfStopSignal(stop);  // the terminal is back
  return status;
}
