// The Windows program: batch mode from the command line as Windows gives it (UTF-16), which
// reaches the file system unchanged as UTF-8.

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/command_line.hh"
#include "host/windows_text.hh"

namespace {

constexpr const char* kNoFullScreenYet =
    "dyelist: the full-screen program is not available on Windows yet; batch mode is:\n"
    "  dyelist --ansi OUTPUT       (see dyelist --help)\n";

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The bytes as they are: no CR before each LF of a colour file or a message.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (argc <= 1) {
    std::fputs(kNoFullScreenYet, stderr);
    return 1;
  }
  int status = 1;
  try {
    std::vector<std::string> utf8;
    for (int i = 1; i < argc; ++i) utf8.push_back(dyelist::Utf8FromWide(argv[i]));
    const std::vector<std::string_view> args(utf8.begin(), utf8.end());
    status = dyelist::RunCommandLine(args, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::fputs("dyelist: Out of memory\n", stderr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "dyelist: %s\n", error.what());
  }
  return dyelist::FinishStandardOutput(status);
}
