#include "app/command_line.hh"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

#include "host/batch_host.hh"
#include "program/version.hh"

namespace dyelist {
namespace {

constexpr int kUsageStatus = 2;

constexpr std::string_view kUsage =
    "usage: dyelist                                              the full-screen program\n"
    "       dyelist --ansi OUTPUT [--utf8] [--source FILE] [-q]  convert without the screen\n"
    "       dyelist --wildcat OUTPUT [--utf8] [--source FILE] [-q]\n"
    "       dyelist --html OUTPUT [--source FILE] [-q]\n"
    "\n"
    "Converts the BBS directory into a colour file, as menu items 1 and 2 do, or into a\n"
    "web page of it.\n"
    "  --ansi OUTPUT     write OUTPUT with ANSI colour codes\n"
    "  --wildcat OUTPUT  write OUTPUT with Wildcat! colour codes (@0F@ and so on)\n"
    "  --utf8            write the colour file's text in UTF-8 instead of code page 437,\n"
    "                    for terminals that expect UTF-8\n"
    "  --html OUTPUT     write OUTPUT as one self-contained HTML page (UTF-8) that shows\n"
    "                    what the ANSI colour file shows on a PC, in its colours\n"
    "  --source FILE     read FILE instead of WC.ASC in the current directory;\n"
    "                    - is standard input\n"
    "  -q, --quiet       print no summary line (errors are still printed)\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "OUTPUT - is standard output. A regular OUTPUT file is written beside its name\n"
    "and replaces it only when the conversion succeeds, so a failed run leaves the\n"
    "file that was there; a pipe or a device is written as the run goes.\n"
    "When it is done it prints \"OUTPUT: N listings\" (on standard error when\n"
    "OUTPUT is standard output).\n"
    "Exit status: 0 done; 1 a file error (its message on stderr);\n"
    "2 wrong usage, or a source without its title line.\n";

constexpr std::string_view kTryHelp = "Try 'dyelist --help' for more information.\n";

enum Option : int {
  kAnsi = 'a',
  kWildcat = 'w',
  kHtml = 't',
  kUtf8 = 'u',
  kSource = 's',
  kHelp = 'h',
  kVersion = 'V',
  kQuiet = 'q',
};

constexpr option kOptions[] = {
    {"ansi", required_argument, nullptr, kAnsi},
    {"wildcat", required_argument, nullptr, kWildcat},
    {"html", required_argument, nullptr, kHtml},
    {"utf8", no_argument, nullptr, kUtf8},
    {"source", required_argument, nullptr, kSource},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"quiet", no_argument, nullptr, kQuiet},
    {nullptr, 0, nullptr, 0},
};

// ':' first: a missing value is told apart from an unknown option; no message of getopt's own.
constexpr const char* kShortOptions = ":hq";

// The name by which an option without its value was given (the word getopt just passed, in the
// order it has put the words in): only long options take one.
std::string OptionWithoutValue(const std::vector<char*>& pointers, int next) {
  const std::string_view given = pointers[static_cast<std::size_t>(next - 1)];
  return std::string(given.substr(0, given.find('=')));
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
      case kQuiet:
        request.quiet = true;
        break;
      case ':': {
        // MinGW's getopt_long reports a value given to an option that takes none ("--help=yes")
        // as a missing value: the '=' tells them apart.
        const std::string_view word = pointers[static_cast<std::size_t>(optind - 1)];
        const std::size_t equals = word.find('=');
        if (word.starts_with("--") && equals != std::string_view::npos && equals > 2) {
          const std::string_view name = word.substr(2, equals - 2);
          for (const option& o : kOptions) {
            if (o.name != nullptr && o.has_arg == no_argument &&
                std::string_view(o.name).starts_with(name)) {
              return WrongUsage{std::string("--").append(o.name).append(" takes no value")};
            }
          }
        }
        return WrongUsage{OptionWithoutValue(pointers, optind) + " needs a file name"};
      }
      default: {
        // A long option that failed is the word just passed (getopt moves the operands it skips
        // behind it, in `pointers`); optopt is 0 for an unknown one, and the option's own letter
        // for one given a value it does not take. Otherwise optopt is the unknown short option,
        // wherever it stood in a cluster such as -ax.
        const std::string_view word = pointers[static_cast<std::size_t>(optind - 1)];
        const std::string_view name = word.substr(0, word.find('='));
        // Appended, not added: GCC 12 at -O3 warns falsely of overlapping copies in
        // "literal" + std::string (GCC bug 105329).
        std::string problem = "unknown option '";
        if (optopt == 0) return WrongUsage{problem.append(name).append("'")};
        if (word.starts_with("--") && word.find('=') != std::string_view::npos) {
          for (const option& o : kOptions) {
            // Named in full, however it was abbreviated.
            if (o.name != nullptr && o.val == optopt &&
                std::string_view(o.name).starts_with(name.substr(2))) {
              return WrongUsage{std::string("--").append(o.name).append(" takes no value")};
            }
          }
        }
        return WrongUsage{problem.append("-").append(1, static_cast<char>(optopt)).append("'")};
      }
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
    out << kUsage << HostHelp();
    return 0;
  }
  if (std::holds_alternative<ShowVersion>(request)) {
    out << "dyelist " << kProgramVersion << "\n";
    return 0;
  }
  if (const auto* wrong = std::get_if<WrongUsage>(&request)) {
    err << "dyelist: " << wrong->problem << "\n" << kTryHelp;
    return kUsageStatus;
  }
  return RunBatchConversion(std::get<BatchRequest>(request), out, err);
}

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

}  // namespace dyelist
