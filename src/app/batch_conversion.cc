#include "app/batch_conversion.hh"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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
#include "host/batch_host.hh"

namespace dyelist {
namespace {

constexpr int kNoTitleStatus = 2;

// The name that stands for standard input as the source.
constexpr std::string_view kStandardInputName = "-";

// The output as messages name it.
std::string Shown(const std::string& output) {
  return output == kStandardOutputName ? "standard output" : output;
}

// The source as messages name it.
std::string ShownSource(const std::string& source) {
  return source == kStandardInputName ? "standard input" : source;
}

// A name as a message leads with it: the empty name is shown as ''.
std::string Named(std::string name) {
  return name.empty() ? "''" : name;
}

// The file system as the source is read through it: "-" is standard input, and the first bytes
// and the line ends of what is read are noted, so that a source in the wrong form (LF line ends,
// UTF-8) can be named as such when the run fails. Everything else passes through.
class WatchedSource final : public FileSystem {
 public:
  // Where the title line should be: a directory's first lines.
  static constexpr std::size_t kPrefixSize = 2048;

  explicit WatchedSource(FileSystem& real) : real_(real) {}

  bool AnyRead() const { return any_read_; }
  bool SawCr() const { return saw_cr_; }
  bool SawLf() const { return saw_lf_; }
  const std::string& Prefix() const { return prefix_; }

  OpenResult OpenForReading(const std::string& path) override {
    const OpenResult opened =
        path == kStandardInputName ? real_.OpenStandardInput() : real_.OpenForReading(path);
    if (opened.error == 0) source_ = opened.handle;
    return opened;
  }
  TransferResult Read(FileHandle handle, std::span<std::uint8_t> into) override {
    const TransferResult got = real_.Read(handle, into);
    if (handle == source_ && got.error == 0 && got.count > 0) Note(into.first(got.count));
    return got;
  }
  int Close(FileHandle handle) override {
    if (handle == source_) source_ = -1;
    return real_.Close(handle);
  }
  OpenResult OpenForWriting(const std::string& path) override { return real_.OpenForWriting(path); }
  int Truncate(FileHandle handle) override { return real_.Truncate(handle); }
  TransferResult Write(FileHandle handle, std::span<const std::uint8_t> bytes) override {
    return real_.Write(handle, bytes);
  }
  int Identify(FileHandle handle, FileIdentity& identity) override {
    return real_.Identify(handle, identity);
  }
  int Lookup(const std::string& path, FileIdentity& identity) override {
    // "-" names no file of the file system.
    if (path == kStandardInputName) return ENOENT;
    return real_.Lookup(path, identity);
  }
  int Sync() override { return real_.Sync(); }
  // Every call of the interface is passed on, its defaults included: a call left out here would
  // refuse with ENOTSUP for the outputs too.
  OpenResult OpenStandardOutput() override { return real_.OpenStandardOutput(); }
  OpenResult OpenStandardError() override { return real_.OpenStandardError(); }
  OpenResult OpenStandardInput() override { return real_.OpenStandardInput(); }
  ReplacementResult CreateReplacement(const std::string& path) override {
    return real_.CreateReplacement(path);
  }
  int WriteOut(FileHandle handle) override { return real_.WriteOut(handle); }
  ReplaceResult Replace(FileHandle handle) override { return real_.Replace(handle); }
  void Discard(FileHandle handle) override { real_.Discard(handle); }

 private:
  // Two scans of a 512-byte block read anyway, and only until each byte has been seen.
  void Note(std::span<const std::uint8_t> bytes) {
    any_read_ = true;
    if (!saw_cr_) saw_cr_ = std::memchr(bytes.data(), '\r', bytes.size()) != nullptr;
    if (!saw_lf_) saw_lf_ = std::memchr(bytes.data(), '\n', bytes.size()) != nullptr;
    if (prefix_.size() < kPrefixSize) {
      const std::size_t take = std::min(bytes.size(), kPrefixSize - prefix_.size());
      prefix_.append(reinterpret_cast<const char*>(bytes.data()), take);
    }
  }

  FileSystem& real_;
  FileHandle source_ = -1;
  bool any_read_ = false, saw_cr_ = false, saw_lf_ = false;
  std::string prefix_;
};

// True when the bytes from 128 up in `text` all make UTF-8 sequences, and there is at least
// one: code page 437 text (box lines, accents) hardly ever does. A sequence cut off by the end
// of `text` counts as whole.
bool LooksLikeUtf8(std::string_view text) {
  std::size_t sequences = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0) return false;
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    ++sequences;
    i += length;
  }
  return sequences > 0;
}

// `name` as a shell takes it: quoted when it holds anything but the plainest characters.
std::string ShellWord(const std::string& name) {
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::strchr("._/+-,:@%=", c) != nullptr;
  });
  if (plain) return name;
  std::string quoted = "'";
  for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What is wrong with a source that ran out before its end or had no title line, and how to mend
// it, when its form says why: a directory is code page 437 text with CR LF line ends. Empty
// when nothing is seen to be wrong.
std::string SourceFormHint(const WatchedSource& watched, const std::string& source) {
  if (!watched.AnyRead()) return {};
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  const std::string_view prefix = watched.Prefix();
  const bool bom = prefix.starts_with(kBom);
  const bool utf8 = LooksLikeUtf8(bom ? prefix.substr(kBom.size()) : prefix);
  const bool lf_only = !watched.SawCr() && watched.SawLf();
  if (!bom && !utf8 && !lf_only) return {};

  std::vector<std::string> wrong, steps;
  if (bom) {
    wrong.emplace_back("starts with a UTF-8 byte order mark");
    steps.emplace_back("sed '1s/^\\xEF\\xBB\\xBF//'");
  }
  if (utf8) {
    wrong.emplace_back("is UTF-8 text");
    steps.emplace_back("iconv -f UTF-8 -t CP437");
  }
  if (lf_only) {
    wrong.emplace_back("has lines that end in LF only");
    steps.emplace_back("sed 's/$/\\r/'");
  }
  std::string hint = "it ";
  for (std::size_t i = 0; i < wrong.size(); ++i) {
    hint += i == 0 ? "" : i + 1 == wrong.size() ? " and " : ", ";
    hint += wrong[i];
  }
  hint += "; a directory is code page 437 text with CR LF line ends";
  // sed and iconv both take the file after their own arguments. Built by appending: GCC 12 at
  // -O3 warns falsely of overlapping copies in "literal" + std::string (GCC bug 105329).
  const bool from_stdin = source == kStandardInputName;
  std::string command = steps[0];
  if (!from_stdin) command.append(" ").append(ShellWord(source));
  for (std::size_t i = 1; i < steps.size(); ++i) command.append(" | ").append(steps[i]);
  if (from_stdin) {
    hint.append("; put \"").append(command).append(" |\" in front of dyelist to mend it");
  } else {
    hint.append("; \"").append(command).append(" > FIXED.ASC\" writes a mended copy");
    if (lf_only && !bom && !utf8) {
      hint.append(", \"unix2dos ").append(ShellWord(source)).append("\" mends it in place");
    }
  }
  std::string message = "dyelist: ";
  message.append(Named(ShownSource(source))).append(": ").append(hint).append("\n");
  return message;
}

// What a run that did not succeed left of its output.
std::string LeftBehind(const ReplacingFileSystem& outputs, const std::string& output,
                       std::string_view written) {
  if (outputs.Replacing()) return Shown(output) + " is left as it was";
  return Shown(output) + " holds " + std::string(written);
}

// What a failure's message alone does not say: why it came, where the output's kind makes
// that plain, and what became of the output. `committing`: the new file was being put in place.
// `output_named`: the message already starts with the output's name, so it is not said again.
std::string Detail(const ReplacingFileSystem& outputs, const std::string& output, bool committing,
                   bool output_named) {
  const std::string name = output_named ? std::string("the file") : Shown(output);
  if (committing) {
    switch (outputs.CommitLeft()) {
      case ReplaceLeft::kNotOnDisk:
        return ": " + name + " has been replaced, but the new one may not be on the disk yet";
      case ReplaceLeft::kPartOfNewFile:
        return ": " + name + " holds only the start of the new one, which was being copied into it";
      case ReplaceLeft::kOldFile:
        return "; " + name + " is left as it was";
    }
  }
  const std::string left = outputs.Replacing() ? "; " + name + " is left as it was" : "";
  switch (outputs.LastOutputError()) {
    case EFBIG:
      return ": the file would pass the largest size this process may write (ulimit -f)" + left;
    case ENOSPC:
    case kErrorQuotaExceeded:
      if (!outputs.Replacing()) return "";
      return ": there is no room for the new file beside the old one, which is kept until the new "
             "one is complete" +
             left;
    case ELOOP:
      return ": " + std::string(output_named ? "the name" : Shown(output)) +
             " is a loop of symbolic links";
    default:
      return "";
  }
}

}  // namespace

int RunBatchConversion(const BatchRequest& request, std::ostream& out, std::ostream& err) {
  const std::unique_ptr<BatchHost> host = MakeBatchHost();
  return RunBatchConversion(request, out, err, host->Files(), *host);
}

int RunBatchConversion(const BatchRequest& request, std::ostream& out, std::ostream& err,
                       FileSystem& fs) {
  const std::unique_ptr<BatchHost> host = MakeBatchHost();
  return RunBatchConversion(request, out, err, fs, *host);
}

int RunBatchConversion(const BatchRequest& request, std::ostream& out, std::ostream& err,
                       FileSystem& fs, const BatchHost& host) {
  const StopRequest& stop = host.Stop();
  WatchedSource watched(fs);
  ReplacingFileSystem outputs(watched);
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
    err << "dyelist: stopped by " << host.StopName() << "; "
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
      err << "dyelist: " << Named(ShownSource(request.source)) << " has no title line (\""
          << kTitleKey << "\" in columns " << kTitleKeyColumn << "-"
          << kTitleKeyColumn + kTitleKey.size() - 1 << "); "
          << LeftBehind(outputs, request.output, "only the header line") << "\n"
          << SourceFormHint(watched, request.source);
      return kNoTitleStatus;
    }
    if (const int error = outputs.Commit(); error != 0) {
      // On Windows a file that another program (the BBS serving it) holds open cannot be
      // replaced: the user must hear why, not only "Permission denied".
      if (error == EBUSY && outputs.CommitLeft() == ReplaceLeft::kOldFile) {
        err << "dyelist: " << Named(Shown(request.output))
            << ": in use by another program, so it cannot be replaced; it is left as it was\n";
        return 1;
      }
      err << "dyelist: " << Named(Shown(request.output)) << ": "
          << DeviceErrorMessage(error, DeviceUse::kDiskTransfer)
          << Detail(outputs, request.output, /*committing=*/true, /*output_named=*/true) << "\n";
      return 1;
    }
  } catch (const DeviceError& error) {
    // A failure that a stop request brought about (the end of a pipe that came with it) is the
    // stop's.
    if (stop.Requested()) return stopped(stop.ExitStatus());
    close_all();
    // Named the way the core utilities name a file: the source's operations are its own.
    const bool of_source = error.Statement() == statement::kReopenSource;
    err << "dyelist: " << Named(of_source ? ShownSource(request.source) : Shown(request.output))
        << ": " << error.Message() << Detail(outputs, request.output, false, !of_source) << "\n";
    if (of_source && error.Message() == kInputPastEndOfFile) {
      err << SourceFormHint(watched, request.source);
    }
    return 1;
  } catch (const ProgramExit& exit) {
    return stopped(exit.status);
  } catch (const std::bad_alloc&) {
    close_all();
    err << "dyelist: Out of memory; " << LeftBehind(outputs, request.output, "what was written")
        << "\n";
    return 1;
  }
  if (request.quiet) return 0;
  // A colour file on standard output keeps it to itself.
  std::ostream& summary = outputs.WroteToStandardOutput() ? err : out;
  summary << Shown(request.output) << ": " << listings << (listings == 1 ? " listing" : " listings")
          << "\n";
  return 0;
}

}  // namespace dyelist
