/*
 * Supplies a batch run with its files, its stop request and the platform's help text. One stop
 * request serves both the caller and the file system, which checks it when a signal interrupts an
 * open. StopName takes the signal's number from it too.
 */
#include <csignal>
#include <cstring>
#include <string>

#include "host/batch_host.hh"
#include "host/posix_file_system.hh"
#include "host/signals.hh"
#include "host/stop_signal.hh"

namespace dyelist {
namespace {

class PosixBatchHost final : public BatchHost {
 public:
  FileSystem& Files() override { return files_; }
  const StopRequest& Stop() const override { return stop_; }

  std::string StopName() const override {
    const int signo = stop_.Reason();
    // glibc gives the name without its prefix (INT for SIGINT), and null for a number it does not
    // know, which is then reported as a number.
    if (const char* abbreviation = sigabbrev_np(signo); abbreviation != nullptr) {
      return std::string("SIG") + abbreviation;
    }
    return "signal " + std::to_string(signo);
  }

 private:
  // While the run works, a stop signal ends it at the next block; the dispositions found come
  // back afterwards.
  const SignalHandlers signals_;
  // Must stay above files_, which is built with a reference to it. Members go in reverse order, so
  // files_ removes its unfinished files before signals_ is destroyed.
  SignalStopRequest stop_;
  PosixFileSystem files_{stop_};
};

}  // namespace

std::string_view HostHelp() {
  return "SIGINT, SIGTERM, SIGHUP and SIGQUIT stop it at the next 512-byte block, and the\n"
         "program ends by that signal.\n"
         "\n"
         "The full-screen program (run with no arguments):\n"
         "  Space, Down, Up   move the menu highlight     Enter  start it, end an answer\n"
         "  F10 (or Esc 0)    quit at the menu and at the prompts that offer it\n"
         "  Ctrl+C            end the program, the terminal restored\n"
         "\n"
         "Environment:\n"
         "  DYELIST_PRINTER   where the order letter goes: a device (default /dev/lp0),\n"
         "                    or |command, e.g. '|lp -d letters -o raw'\n"
         "  DYELIST_SOUND     off, on, or an ALSA device for the tune\n"
         "  DYELIST_COLOURS   16, 256 or truecolor: the terminal's colour depth\n"
         "\n"
         "See dyelist(1) for the whole manual.\n";
}

std::unique_ptr<BatchHost> MakeBatchHost() {
  return std::make_unique<PosixBatchHost>();
}

}  // namespace dyelist
