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
  WindowsFileSystem files_{stop_};
};

}  // namespace

std::string_view HostHelp() {
  return "Ctrl+C, Ctrl+Break and closing the console window stop it at the next 512-byte\n"
         "block, and it exits with status 0xC000013A (STATUS_CONTROL_C_EXIT).\n"
         "\n"
         "The full-screen program is not available on Windows yet.\n"
         "\n"
         "Environment:\n"
         "  DYELIST_PRINTER   where the order letter goes: LPT1 (the default), a device or\n"
         "                    printer share, a file given with its folder, the name of a\n"
         "                    Windows printer (raw bytes through its spooler), or |command\n"
         "\n"
         "See README.md for the whole guide.\n";
}

std::unique_ptr<BatchHost> MakeBatchHost() {
  return std::make_unique<WindowsBatchHost>();
}

}  // namespace dyelist
