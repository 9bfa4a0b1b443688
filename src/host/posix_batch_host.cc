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
    if (const char* abbreviation = sigabbrev_np(signo); abbreviation != nullptr) {
      return std::string("SIG") + abbreviation;
    }
    return "signal " + std::to_string(signo);
  }

 private:
  // While the run works, a stop signal ends it at the next block; the dispositions found come
  // back afterwards.
  const SignalHandlers signals_;
  const SignalStopRequest stop_;
  PosixFileSystem files_;
};

}  // namespace

std::string_view StopEventsHelp() {
  return "SIGINT, SIGTERM, SIGHUP and SIGQUIT stop it at the next 512-byte block, and the\n"
         "program ends by that signal.\n";
}

std::unique_ptr<BatchHost> MakeBatchHost() {
  return std::make_unique<PosixBatchHost>();
}

}  // namespace dyelist
