// Any bytes as the directory, read by the real file table and transformed in both flavours: the
// run completes, finds no title line, or stops with "Input past end of file", and nothing else;
// the colour file always starts with the header line, and a completed one ends with the credit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "colouriser/colour_set.hh"
#include "colouriser/directory_transform.hh"
#include "console/files.hh"
#include "console/printer_port.hh"
#include "console/program_exit.hh"

namespace {

using dyelist::FileHandle;
using dyelist::FileIdentity;
using dyelist::OpenResult;
using dyelist::TransferResult;

// Two files in memory: the directory (handle 3, read only) and the colour file (handle 4).
class MemoryFileSystem : public dyelist::FileSystem {
 public:
  explicit MemoryFileSystem(std::string source) : source_(std::move(source)) {}

  OpenResult OpenForReading(const std::string& path) override {
    if (path != "WC.ASC") return {-1, ENOENT};
    read_at_ = 0;
    return {3, 0};
  }
  OpenResult OpenForWriting(const std::string&) override { return {4, 0}; }
  int Truncate(FileHandle) override {
    output.clear();
    return 0;
  }
  TransferResult Read(FileHandle, std::span<std::uint8_t> into) override {
    const std::size_t n = std::min(into.size(), source_.size() - read_at_);
    std::memcpy(into.data(), source_.data() + read_at_, n);
    read_at_ += n;
    return {n, 0};
  }
  TransferResult Write(FileHandle, std::span<const std::uint8_t> bytes) override {
    output.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return {bytes.size(), 0};
  }
  int Close(FileHandle) override { return 0; }
  int Identify(FileHandle handle, FileIdentity& identity) override {
    identity = {1, static_cast<std::uint64_t>(handle), false};
    return 0;
  }
  int Lookup(const std::string& path, FileIdentity& identity) override {
    if (path == "WC.ASC") {
      identity = {1, 3, false};
      return 0;
    }
    return ENOENT;
  }
  int Sync() override { return 0; }

  std::string output;

 private:
  std::string source_;
  std::size_t read_at_ = 0;
};

void Convert(const std::string& source, bool ansi) {
  MemoryFileSystem fs(source);
  dyelist::NoPrinterPort printer;
  dyelist::ColourCodes codes;
  dyelist::SelectSetOf(ansi ? dyelist::OutputMode::kAnsi : dyelist::OutputMode::kWildcat, codes);
  const std::string header = dyelist::HeaderLine(codes) + "\r\n";
  const std::string credit_end = codes.colour_set.normal + "\r\n";
  bool completed = false;
  {
    const dyelist::NeverStop never;
    dyelist::FileTable files(fs, printer, never);
    std::int64_t listings = 0;
    long steps = 0;
    try {
      dyelist::InputFile& in = files.OpenForInput("WC.ASC", 1);
      dyelist::TextChannel& out = files.OpenForOutput("OUT.ANS", 2);
      completed = dyelist::TransformDirectory(in, out, codes, listings, [&] { ++steps; }) ==
                  dyelist::TransformResult::kCompleted;
    } catch (const dyelist::DeviceError& error) {
      if (error.Message() != "Input past end of file") std::abort();
    }
    if (listings < 0 || steps < 0) std::abort();
    files.CloseAllFiles();
  }
  if (fs.output.compare(0, header.size(), header) != 0) std::abort();
  if (completed && (fs.output.size() < credit_end.size() ||
                    fs.output.compare(fs.output.size() - credit_end.size(), credit_end.size(),
                                      credit_end) != 0)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  Convert(source, true);
  Convert(source, false);
  return 0;
}
