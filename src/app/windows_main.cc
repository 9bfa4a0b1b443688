// The Windows program: the full-screen program in the console, or batch mode from the command
// line as Windows gives it (UTF-16), which reaches the file system unchanged as UTF-8.

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/command_line.hh"
#include "app/full_screen.hh"
#include "console/console.hh"
#include "host/sound_device.hh"
#include "host/windows_clock.hh"
#include "host/windows_console.hh"
#include "host/windows_file_system.hh"
#include "host/windows_sound.hh"
#include "host/windows_stop.hh"
#include "host/windows_text.hh"

namespace {

int RunCommandLine(int argc, wchar_t** argv) {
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

int RunOnConsole() {
  dyelist::ConsoleStop stop;
  const std::unique_ptr<dyelist::WaveToneDevice> sound = dyelist::MakeWindowsSound(stop);
  dyelist::SilentToneDevice silent;
  dyelist::ToneDevice& tones = sound ? static_cast<dyelist::ToneDevice&>(*sound) : silent;
  dyelist::WindowsConsole terminal(stop, [&sound] { return sound && sound->RingBell(); });
  dyelist::WindowsClock clock(stop);
  dyelist::WindowsFileSystem disk(stop);
  // The console is handed back as `terminal` goes, before the stop's handler lets Windows end
  // the process.
  return dyelist::RunFullScreen(terminal, clock, tones, disk, stop);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The bytes as they are: no CR before each LF of a colour file or a message.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (argc > 1) return RunCommandLine(argc, argv);
  if (!dyelist::WindowsConsole::Available()) {
    std::fputs(dyelist::kNotATerminalMessage, stderr);
    return 1;
  }
  int status = 0;
  try {
    status = RunOnConsole();
  } catch (const std::bad_alloc&) {
    // Files closed and the console handed back on the way here.
    std::fputs("dyelist: Out of memory\n", stderr);
    status = 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "dyelist: %s\n", error.what());
    status = 1;
  }
  return status;
}
