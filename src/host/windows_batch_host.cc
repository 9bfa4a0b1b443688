/*
 * Supplies the Windows side of a batch run: one object owns the console's stop request and the
 * file system built on it, and is handed out through the BatchHost interface, next to the Windows
 * part of the help text.
 */
#include "host/batch_host.hh"
#include "host/windows_file_system.hh"
#include "host/windows_stop.hh"

namespace dyelist {
namespace {

class WindowsBatchHost final : public BatchHost {
 public:
  FileSystem& Files() override { return files_; }
  const StopRequest& Stop() const override { return stop_; }
  std::string StopName() const override { return std::string(stop_.Name()); }

 private:
  // Ctrl+C, Ctrl+Break and the console's close end the run at the next block, with its files
  // complete.
  ConsoleStop stop_;
  // Must stay declared after stop_: members are built in order of declaration, and this one is
  // given stop_ as it is built. It is also destroyed first, while stop_ still exists.
  WindowsFileSystem files_{stop_};
};

}  // namespace

// The view is of a string literal, which lasts as long as the program, so a caller may keep it.
std::string_view HostHelp() {
  return "Ctrl+C, Ctrl+Break and closing the console window stop it at the next 512-byte\n"
         "block, and it exits with status 0xC000013A (STATUS_CONTROL_C_EXIT).\n"
         "\n"
         "The full-screen program (run with no arguments, in a console window):\n"
         "  Space, Down, Up   move the menu highlight     Enter  start it, end an answer\n"
         "  F10 (or Alt+0)    quit at the menu and at the prompts that offer it\n"
         "  Ctrl+C            end the program, the console restored\n"
         "\n"
         "Environment:\n"
         "  DYELIST_PRINTER   where the order letter goes: LPT1 (the default), a device or\n"
         "                    printer share, a file given with its folder, the name of a\n"
         "                    Windows printer (raw bytes through its spooler), or |command\n"
         "  DYELIST_SOUND     off, on, or the name or number of a sound output for the tune\n"
         "\n"
         "See README.md for the whole guide.\n";
}

std::unique_ptr<BatchHost> MakeBatchHost() {
  return std::make_unique<WindowsBatchHost>();
}

}  // namespace dyelist
