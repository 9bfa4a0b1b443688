#pragma once
// The command line: --help, --version and the batch conversion without the screen.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/batch_conversion.hh"

namespace dyelist {

// What a command line asks for.
struct ShowHelp {};
struct ShowVersion {};
struct WrongUsage {
  std::string problem;
};
using CommandLineRequest = std::variant<ShowHelp, ShowVersion, WrongUsage, BatchRequest>;

// Reads the arguments after the program's name.
CommandLineRequest ParseCommandLine(std::span<const std::string_view> args);

// Carries out a request: help and version on `out`, a batch conversion in the current
// directory, problems on `err`. Returns the exit status.
int RunCommandLine(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// Writes out standard output's pending bytes and returns `status`, or 1 in place of 0 when they
// could not be written (a full disk, a closed pipe), after saying so on standard error, as the
// core utilities do.
int FinishStandardOutput(int status);

}  // namespace dyelist
