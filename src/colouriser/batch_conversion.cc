#include "colouriser/batch_conversion.hh"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

#include "colouriser/directory_transform.hh"
#include "console/cp437.hh"
#include "console/device_errors.hh"
#include "console/files.hh"
#include "console/interrupt.hh"
#include "console/posix_file_system.hh"
#include "console/printer_port.hh"
#include "console/program_exit.hh"

namespace dyelist {
namespace {

// The operations named in a failure, as in the interactive run.
constexpr int kStatementSource = 340;
constexpr int kStatementColourFile = 350;

constexpr int kNoTitleStatus = 2;

// While a batch run works, SIGINT, SIGTERM and SIGHUP ask it to stop at the next block, so that
// the colour file is completed up to there; the previous handlers come back afterwards.
class StopOnSignals {
 public:
  StopOnSignals() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      sigaction(kSignals[i], &action, &previous_[i]);
    }
  }
  ~StopOnSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      sigaction(kSignals[i], &previous_[i], nullptr);
    }
  }
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction previous_[std::size(kSignals)]{};
};

std::string_view SignalName(int signo) {
  switch (signo) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

// The file table takes code page 437 names, as typed on the PC keyboard; a name from the
// command line is UTF-8, so it is turned back into the characters that stand for it.
std::optional<std::string> Cp437Name(std::string_view utf8) {
  std::string name;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) return std::nullopt;
    char32_t cp = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    if (cp < 0x80) {
      name.push_back(static_cast<char>(cp));
      continue;
    }
    const std::optional<std::uint8_t> code = UnicodeToCp437(cp);
    if (!code) return std::nullopt;
    name.push_back(static_cast<char>(*code));
  }
  return name;
}

// A name with a character that code page 437 lacks cannot be opened: a bad file name.
std::string HostNameOf(const std::string& name, int statement) {
  if (std::optional<std::string> cp437 = Cp437Name(name)) return *cp437;
  throw DeviceError(std::string(DeviceErrorMessage(EILSEQ, DeviceUse::kOpenInput)), statement);
}

}  // namespace

int RunBatchConversion(const BatchRequest& request, std::ostream& out, std::ostream& err) {
  return RunBatchConversion(request, out, err, SystemFileSystem());
}

int RunBatchConversion(const BatchRequest& request, std::ostream& out, std::ostream& err,
                       FileSystem& fs) {
  const StopOnSignals stop_on_signals;
  NoPrinterPort no_printer;
  FileTable files(fs, no_printer);
  ColourCodes codes;
  if (request.mode == OutputMode::kAnsi) {
    SelectAnsiSet(codes);
  } else {
    SelectWildcatSet(codes);
  }
  std::int64_t listings = 0;
  // Whatever ends the run, the colour file is completed with what was written.
  const auto close_all = [&files] {
    try {
      files.CloseAllFiles();
    } catch (const DeviceError&) {
      // The failure that ended the run is the one to report.
    }
  };
  try {
    const std::string source_name = HostNameOf(request.source, kStatementSource);
    const std::string output_name = HostNameOf(request.output, kStatementColourFile);
    InputFile& source = files.OpenForInput(source_name, kStatementSource);
    TextChannel& colour_file = files.OpenForOutput(output_name, kStatementColourFile);
    const TransformResult result = TransformDirectory(source, colour_file, codes, listings, {});
    files.CloseAllFiles();
    if (result == TransformResult::kNoTitleLine) {
      err << "dyelist: " << request.source << " has no title line (\"Panterrestria\" in columns "
          << "18-30); " << request.output << " holds only the header line\n";
      return kNoTitleStatus;
    }
  } catch (const DeviceError& error) {
    close_all();
    err << "dyelist: " << error.Message() << "\n";
    return 1;
  } catch (const ProgramExit& exit) {
    close_all();
    err << "dyelist: stopped by " << SignalName(StopSignal()) << "; " << request.output
        << " holds what was written before\n";
    return exit.status;
  }
  out << request.output << ": " << listings << (listings == 1 ? " listing" : " listings") << "\n";
  return 0;
}

}  // namespace dyelist
