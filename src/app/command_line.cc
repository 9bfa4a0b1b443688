#include "app/command_line.hh"

#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

#include "host/stop_signal.hh"
#include "program/version.hh"

namespace dyelist {
namespace {

constexpr int kUsageStatus = 2;

constexpr std::string_view kUsage =
    "usage: dyelist                                          the full-screen program\n"
    "       dyelist --ansi OUTPUT [--utf8] [--source FILE]   convert without the screen\n"
    "       dyelist --wildcat OUTPUT [--utf8] [--source FILE]\n"
    "       dyelist --html OUTPUT [--source FILE]\n"
    "\n"
    "Converts the BBS directory into a colour file, as menu items 1 and 2 do, or into a\n"
    "web page of it.\n"
    "  --ansi OUTPUT     write OUTPUT with ANSI colour codes\n"
    "  --wildcat OUTPUT  write OUTPUT with Wildcat! colour codes (@0F@ and so on)\n"
    "  --utf8            write the colour file's text in UTF-8 instead of code page 437,\n"
    "                    for terminals that expect UTF-8\n"
    "  --html OUTPUT     write OUTPUT as one self-contained HTML page (UTF-8) that shows\n"
    "                    what the ANSI colour file shows on a PC, in its colours\n"
    "  --source FILE     read FILE instead of WC.ASC in the current directory\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "OUTPUT - is standard output. A regular OUTPUT file is written beside its name\n"
    "and replaces it only when the conversion succeeds, so a failed run leaves the\n"
    "file that was there; a pipe or a device is written as the run goes.\n"
    "When it is done it prints \"OUTPUT: N listings\" (on standard error when\n"
    "OUTPUT is standard output).\n"
    "Exit status: 0 done; 1 a file error (its message on stderr);\n"
    "2 wrong usage, or a source without its title line.\n"
    "SIGINT, SIGTERM, SIGHUP and SIGQUIT stop it at the next 512-byte block, and the\n"
    "program ends by that signal.\n";

enum Option : int {
  kAnsi = 'a',
  kWildcat = 'w',
  kHtml = 't',
  kUtf8 = 'u',
  kSource = 's',
  kHelp = 'h',
  kVersion = 'V',
};

constexpr option kOptions[] = {
    {"ansi", required_argument, nullptr, kAnsi},
    {"wildcat", required_argument, nullptr, kWildcat},
    {"html", required_argument, nullptr, kHtml},
    {"utf8", no_argument, nullptr, kUtf8},
    {"source", required_argument, nullptr, kSource},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// ':' first: a missing value is told apart from an unknown option; no message of getopt's own.
constexpr const char* kShortOptions = ":h";

// The name by which an option without its value was given: only long options take one.
std::string OptionWithoutValue(const std::vector<std::string>& argv, int next) {
  const std::string& given = argv[static_cast<std::size_t>(next - 1)];
  return given.substr(0, given.find('='));
}

}  // namespace

CommandLineRequest ParseCommandLine(std::span<const std::string_view> args) {
  std::vector<std::string> argv = {"dyelist"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  BatchRequest request;
  std::optional<OutputMode> mode;
  bool source_given = false, help = false, version = false, html = false, utf8 = false;
  optind = 0;  // a parse of its own, whatever parsed before
  opterr = 0;
  for (;;) {
    const int c = getopt_long(static_cast<int>(argv.size()), pointers.data(), kShortOptions,
                              kOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case kAnsi:
      case kWildcat:
      case kHtml:
        if (mode) return WrongUsage{"give one of --ansi, --wildcat and --html, once"};
        // The page shows the ANSI colour file.
        mode = c == kWildcat ? OutputMode::kWildcat : OutputMode::kAnsi;
        html = c == kHtml;
        request.output = optarg;
        break;
      case kUtf8:
        utf8 = true;
        break;
      case kSource:
        if (source_given) return WrongUsage{"give --source once"};
        source_given = true;
        request.source = optarg;
        break;
      case kHelp:
        help = true;
        break;
      case kVersion:
        version = true;
        break;
      case ':':
        return WrongUsage{OptionWithoutValue(argv, optind) + " needs a file name"};
      default:
        return WrongUsage{"unknown argument '" + argv[static_cast<std::size_t>(optind - 1)] + "'"};
    }
  }
  if (help) return ShowHelp{};
  if (version) return ShowVersion{};
  if (optind < static_cast<int>(argv.size())) {
    return WrongUsage{"unknown argument '" + argv[static_cast<std::size_t>(optind)] + "'"};
  }
  if (!mode) return WrongUsage{"give --ansi OUTPUT, --wildcat OUTPUT or --html OUTPUT"};
  if (html && utf8) return WrongUsage{"--utf8 goes with --ansi or --wildcat; the page is UTF-8"};
  request.mode = *mode;
  request.form = html ? OutputForm::kHtmlPage : utf8 ? OutputForm::kUtf8 : OutputForm::kCodePage437;
  return request;
}

int RunCommandLine(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const CommandLineRequest request = ParseCommandLine(args);
  if (std::holds_alternative<ShowHelp>(request)) {
    out << kUsage;
    return 0;
  }
  if (std::holds_alternative<ShowVersion>(request)) {
    out << "dyelist " << kProgramVersion << "\n";
    return 0;
  }
  if (const auto* wrong = std::get_if<WrongUsage>(&request)) {
    err << "dyelist: " << wrong->problem << "\n" << kUsage;
    return kUsageStatus;
  }
  return RunBatchConversion(std::get<BatchRequest>(request), out, err);
}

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

// Standard output's pending bytes written out; a full or closed standard output is a failure
// the caller must hear of, as the core utilities have it.
int FinishStandardOutput(int status) {
  // Standard output is shared with the C library: its flush tells the system's error.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (flushed && std::ferror(stdout) == 0 && std::cout.good()) return status;
  std::fprintf(stderr, "dyelist: write error%s%s\n", error != 0 ? ": " : "",
               error != 0 ? std::strerror(error) : "");
  return status == 0 ? 1 : status;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  HoldStandardHandles();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const int status = FinishStandardOutput(RunCommandLine(args, std::cout, std::cerr));
  DieOfStopSignal(SignalStopRequest());  // stopped by a signal, with the colour file completed
  return status;
}

}  // namespace dyelist
