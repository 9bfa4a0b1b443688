// Any bytes as the directory, read by the real file table and transformed in both flavours: the
// run completes, finds no title line, or stops with "Input past end of file", and nothing else;
// the colour file always starts with the header line, and a completed one ends with the credit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "colouriser/colour_set.hh"
#include "colouriser/directory_transform.hh"
#include "console/files.hh"
#include "console/printer_port.hh"
#include "console/program_exit.hh"
#include "support/memory_file_system.hh"

namespace {

void Convert(const std::string& source, bool ansi) {
  dyelist::testing::MemoryFileSystem fs;
  fs.Add("WC.ASC", source);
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
  const std::string& output = fs.Bytes("OUT.ANS");
  if (output.compare(0, header.size(), header) != 0) std::abort();
  if (completed &&
      (output.size() < credit_end.size() ||
       output.compare(output.size() - credit_end.size(), credit_end.size(), credit_end) != 0)) {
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
