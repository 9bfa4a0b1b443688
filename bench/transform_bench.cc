// Throughput of the directory transformation, on a generated directory held in memory and on
// one read from and written to disk through the file table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "colouriser/colour_set.hh"
#include "colouriser/directory_transform.hh"
#include "console/files.hh"
#include "console/printer_port.hh"
#include "directory_generator.hh"
#include "host/posix_file_system.hh"

namespace dyelist {
namespace {

constexpr std::size_t kDirectoryBytes = 8 << 20;

class LinesSource : public InputFile {
 public:
  explicit LinesSource(const std::vector<std::string>& lines) : lines_(lines) {}
  void ReadFileLineInto(std::string& line) override { line = lines_[next_++]; }
  bool AtEndOfFile() override { return next_ == lines_.size(); }

 private:
  const std::vector<std::string>& lines_;
  std::size_t next_ = 0;
};

class CountingChannel : public TextChannel {
 public:
  int Column() const override { return 1; }
  int LineWidth() const override { return 0; }
  std::size_t bytes = 0;

 protected:
  void Write(std::string_view text) override { bytes += text.size(); }
  void LineEnd() override { bytes += 2; }
};

const std::vector<std::string>& Directory(std::size_t* bytes = nullptr) {
  static std::size_t total = 0;
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    bench::GenerateDirectory(kDirectoryBytes, [&](const std::string& line) {
      out.push_back(line);
      total += line.size() + 2;
    });
    return out;
  }();
  if (bytes != nullptr) *bytes = total;
  return lines;
}

ColourCodes Codes(OutputMode mode) {
  ColourCodes codes;
  if (mode == OutputMode::kAnsi) {
    SelectAnsiSet(codes);
  } else {
    SelectWildcatSet(codes);
  }
  return codes;
}

void BM_TransformInMemory(benchmark::State& state) {
  std::size_t bytes = 0;
  const std::vector<std::string>& lines = Directory(&bytes);
  const ColourCodes codes = Codes(static_cast<OutputMode>(state.range(0)));
  for (auto _ : state) {
    LinesSource source(lines);
    CountingChannel out;
    int listings = 0;
    TransformDirectory(source, out, codes, listings, [] {});
    benchmark::DoNotOptimize(out.bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_TransformInMemory)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

class NoPrinter : public PrinterPort {
 public:
  int Open() override { return 19; }
  int Write(std::uint8_t) override { return 19; }
  int Close() override { return 0; }
  void Abandon() override {}
};

void BM_TransformFiles(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("dyelist-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::size_t bytes = 0;
  {
    std::FILE* file = std::fopen((dir / "WC.ASC").c_str(), "wb");
    for (const std::string& line : Directory(&bytes)) {
      std::fwrite(line.data(), 1, line.size(), file);
      std::fwrite("\r\n", 1, 2, file);
    }
    std::fclose(file);
  }
  PosixFileSystem fs(dir.string());
  NoPrinter printer;
  const ColourCodes codes = Codes(OutputMode::kAnsi);
  const NeverStop never;
  for (auto _ : state) {
    FileTable files(fs, printer, never);
    InputFile& source = files.OpenForInput("WC.ASC", 1);
    TextChannel& out = files.OpenForOutput("OUT.ANS", 2);
    int listings = 0;
    TransformDirectory(source, out, codes, listings, [] {});
    files.CloseAllFiles();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TransformFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dyelist

BENCHMARK_MAIN();
