#pragma once
// The full-screen program over a system's real devices: the same on the POSIX terminal and the
// Windows console, so that both write their files and end their runs alike.

#include "console/console.hh"

namespace dyelist {

// What a terminal the program cannot draw on gets, on standard error, with status 1.
inline constexpr const char* kNotATerminalMessage =
    "dyelist: standard input and output must be a terminal (use --help for batch mode)\n";

// Runs the program from its start-up screen and returns its exit status. `disk` is wrapped so
// that a colour file is written beside its name and takes its place only once the run has done
// its work; the printer is the one the environment names.
int RunFullScreen(Terminal& terminal, Clock& clock, ToneDevice& tones, FileSystem& disk,
                  const StopRequest& stop);

}  // namespace dyelist
