#pragma once
// The command line: --help, --version and the batch conversion without the screen.

namespace dyelist {

// Runs the program for a command line with arguments (argc > 1) and returns the exit status.
int RunCommandLine(int argc, char** argv);

}  // namespace dyelist
