#include "app/batch_conversion.hh"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/replacing_file_system.hh"
#include "colouriser/colour_set.hh"
#include "colouriser/directory_transform.hh"
#include "colouriser/html_page.hh"
#include "colouriser/utf8_channel.hh"
#include "console/device_errors.hh"
#include "console/files.hh"
#include "console/printer_port.hh"
#include "console/program_exit.hh"
#include "console/statements.hh"
#include "host/posix_file_system.hh"
#include "host/signals.hh"
#include "host/stop_signal.hh"

namespace dyelist {
namespace {

constexpr int kNoTitleStatus = 2;

std::string SignalName(int signo) {
  if (const char* abbreviation = sigabbrev_np(signo); abbreviation != nullptr) {
    return std::string("SIG") + abbreviation;
  }
  return "signal " + std::to_string(signo);
}

// The output as messages name it.
std::string Shown(const std::string& output) {
  return output == kStandardOutputName ? "standard output" : output;
}

// What a run that did not succeed left of its output.
std::string LeftBehind(const ReplacingFileSystem& outputs, const std::string& output,
                       std::string_view written) {
  if (outputs.Replacing()) return Shown(output) + " is left as it was";
  return Shown(output) + " holds " + std::string(written);
}

// What a failure's message alone does not say: why it came, where the output's kind makes
// that plain, and what became of the output. `committing`: the new file was being put in place.
std::string Detail(const ReplacingFileSystem& outputs, const std::string& output, bool committing) {
  const std::string name = Shown(output);
  if (committing) {
    switch (outputs.CommitLeft()) {
      case ReplaceLeft::kNotOnDisk:
        return ": " + name + " has been replaced, but the new file may not be on the disk yet";
      case ReplaceLeft::kPartOfNewFile:
        return ": " + name +
               " holds only the start of the new file, which was being copied into it";
      case ReplaceLeft::kOldFile:
        return "; " + name + " is left as it was";
    }
  }
  const std::string left = outputs.Replacing() ? "; " + name + " is left as it was" : "";
  switch (outputs.LastOutputError()) {
    case EFBIG:
      return ": the file would pass the largest size this process may write (ulimit -f)" + left;
    case ENOSPC:
    case EDQUOT:
      if (!outputs.Replacing()) return "";
      return ": there is no room for the new file beside " + name +
             ", which is kept until the new one is complete" + left;
    case ELOOP:
      return ": " + name + " is a loop of symbolic links";
    default:
      return "";
  }
}

}  // namespace

int RunBatchConversion(const BatchRequest& request, std::ostream& out, std::ostream& err) {
  const SignalStopRequest stop;
  PosixFileSystem fs(stop);
  return RunBatchConversion(request, out, err, fs);
}

int RunBatchConversion(const BatchRequest& request, std::ostream& out, std::ostream& err,
                       FileSystem& fs) {
  // While the run works, a stop signal ends it at the next block; the dispositions found come
  // back afterwards.
  const SignalHandlers signals;
  const SignalStopRequest stop;
  ReplacingFileSystem outputs(fs);
  NoPrinterPort no_printer;
  FileTable files(outputs, no_printer, stop);
  ColourCodes codes;
  SelectSetOf(request.mode, codes);
  std::int64_t listings = 0;
  // Whatever ends the run, the output is closed with what was written; a new file that has not
  // taken its place goes with `outputs`.
  const auto close_all = [&files] {
    try {
      files.CloseAllFiles();
    } catch (const DeviceError&) {
      // The failure that ended the run is the one to report.
    }
  };
  const auto stopped = [&](int status) {
    close_all();
    err << "dyelist: stopped by " << SignalName(stop.Reason()) << "; "
        << LeftBehind(outputs, request.output, "what was written before") << "\n";
    return status;
  };
  try {
    InputFile& source = files.OpenForInput(HostPath{request.source}, statement::kReopenSource);
    TextChannel& file = files.OpenForOutput(HostPath{request.output}, statement::kColourFile);
    // The page and the UTF-8 colour file are written through the file's own channel: its blocks,
    // its stop requests and its failures.
    std::optional<HtmlPageChannel> page;
    std::optional<Utf8Channel> utf8;
    TextChannel* output = &file;
    if (request.form == OutputForm::kHtmlPage) output = &page.emplace(file);
    if (request.form == OutputForm::kUtf8) output = &utf8.emplace(file);
    const TransformResult result = TransformDirectory(source, *output, codes, listings, {});
    if (page) page->Finish();
    files.CloseAllFiles();
    if (result == TransformResult::kNoTitleLine) {
      err << "dyelist: " << request.source << " has no title line (\"" << kTitleKey
          << "\" in columns " << kTitleKeyColumn << "-" << kTitleKeyColumn + kTitleKey.size() - 1
          << "); " << LeftBehind(outputs, request.output, "only the header line") << "\n";
      return kNoTitleStatus;
    }
    if (const int error = outputs.Commit(); error != 0) {
      err << "dyelist: " << DeviceErrorMessage(error, DeviceUse::kDiskTransfer)
          << Detail(outputs, request.output, /*committing=*/true) << "\n";
      return 1;
    }
  } catch (const DeviceError& error) {
    // A failure that a stop request brought about (the end of a pipe that came with it) is the
    // stop's.
    if (stop.Requested()) return stopped(128 + stop.Reason());
    close_all();
    err << "dyelist: " << error.Message() << Detail(outputs, request.output, false) << "\n";
    return 1;
  } catch (const ProgramExit& exit) {
    return stopped(exit.status);
  } catch (const std::bad_alloc&) {
    close_all();
    err << "dyelist: Out of memory; " << LeftBehind(outputs, request.output, "what was written")
        << "\n";
    return 1;
  }
  // A colour file on standard output keeps it to itself.
  std::ostream& summary = outputs.WroteToStandardOutput() ? err : out;
  summary << Shown(request.output) << ": " << listings << (listings == 1 ? " listing" : " listings")
          << "\n";
  return 0;
}

}  // namespace dyelist
