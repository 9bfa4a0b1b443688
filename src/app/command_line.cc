#include "app/command_line.hh"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <optional>
#include <vector>

#include "host/stop_signal.hh"

#ifndef DYELIST_VERSION
#error "DYELIST_VERSION must be defined by the build"
#endif

namespace dyelist {
namespace {

constexpr int kUsageStatus = 2;

constexpr std::string_view kUsage =
    "usage: dyelist                                   the full-screen program\n"
    "       dyelist --ansi OUTPUT [--source FILE]     convert without the screen\n"
    "       dyelist --wildcat OUTPUT [--source FILE]\n"
    "\n"
    "Converts the BBS directory into a colour file, as menu items 1 and 2 do.\n"
    "  --ansi OUTPUT     write OUTPUT with ANSI colour codes\n"
    "  --wildcat OUTPUT  write OUTPUT with Wildcat! colour codes (@0F@ and so on)\n"
    "  --source FILE     read FILE instead of WC.ASC in the current directory\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "When it is done it prints \"OUTPUT: N listings\".\n"
    "Exit status: 0 done; 1 a file error (its message on stderr);\n"
    "2 wrong usage, or a source without its title line.\n"
    "SIGINT, SIGTERM and SIGHUP stop it at the next 512-byte block; OUTPUT then keeps\n"
    "every byte written so far, and the program ends by that signal.\n";

// The options that take a value, and where the value goes.
struct ValueOption {
  std::string_view name;
  std::optional<OutputMode> mode;  // set for the options that choose the flavour
};
constexpr ValueOption kValueOptions[] = {
    {"--ansi", OutputMode::kAnsi},
    {"--wildcat", OutputMode::kWildcat},
    {"--source", std::nullopt},
};

}  // namespace

CommandLineRequest ParseCommandLine(std::span<const std::string_view> args) {
  const auto has = [&](std::string_view option) {
    return std::find(args.begin(), args.end(), option) != args.end();
  };
  if (has("--help") || has("-h")) return ShowHelp{};
  if (has("--version")) return ShowVersion{};

  BatchRequest request;
  std::optional<OutputMode> mode;
  bool source_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const std::string_view name = arg.substr(0, arg.find('='));
    const auto option = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                     [&](const ValueOption& o) { return o.name == name; });
    if (option == std::end(kValueOptions)) {
      return WrongUsage{"unknown argument '" + std::string(arg) + "'"};
    }
    std::string value;
    if (name.size() < arg.size()) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return WrongUsage{std::string(name) + " needs a file name"};
    }
    if (option->mode) {
      if (mode) return WrongUsage{"give one of --ansi and --wildcat, once"};
      mode = option->mode;
      request.output = value;
    } else {
      if (source_given) return WrongUsage{"give --source once"};
      source_given = true;
      request.source = value;
    }
  }
  if (!mode) return WrongUsage{"give --ansi OUTPUT or --wildcat OUTPUT"};
  request.mode = *mode;
  return request;
}

int RunCommandLine(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const CommandLineRequest request = ParseCommandLine(args);
  if (std::holds_alternative<ShowHelp>(request)) {
    out << kUsage;
    return 0;
  }
  if (std::holds_alternative<ShowVersion>(request)) {
    out << "dyelist " DYELIST_VERSION "\n";
    return 0;
  }
  if (const auto* wrong = std::get_if<WrongUsage>(&request)) {
    err << "dyelist: " << wrong->problem << "\n" << kUsage;
    return kUsageStatus;
  }
  return RunBatchConversion(std::get<BatchRequest>(request), out, err);
}

int RunCommandLine(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const int status = RunCommandLine(args, std::cout, std::cerr);
  // Stopped by a signal, with the colour file completed: die of the signal, as a script
  // running the program expects of an interrupted command.
  if (const int signo = StopSignal(); signo != 0) {
    std::cout.flush();
    std::signal(signo, SIG_DFL);
    std::raise(signo);
  }
  return status;
}

}  // namespace dyelist
