// Throughput of the directory transformation on a generated directory: through the plain
// interfaces (lines held in memory, a channel that counts bytes), through the real file table on
// a file system held in memory (the path every conversion takes, without system calls), and
// read from and written to disk.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "colouriser/colour_set.hh"
#include "colouriser/directory_transform.hh"
#include "colouriser/html_page.hh"
#include "colouriser/utf8_channel.hh"
#include "console/files.hh"
#include "console/printer_port.hh"
#include "host/posix_file_system.hh"
#include "support/directory_generator.hh"
#include "support/memory_file_system.hh"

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

const std::vector<std::string>& DirectoryLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    testing::GenerateDirectory(kDirectoryBytes,
                               [&](const std::string& line) { out.push_back(line); });
    return out;
  }();
  return lines;
}

const std::string& DirectoryBytes() {
  static const std::string bytes = [] {
    std::string out;
    for (const std::string& line : DirectoryLines()) out += line + "\r\n";
    return out;
  }();
  return bytes;
}

ColourCodes Codes(OutputMode mode) {
  ColourCodes codes;
  SelectSetOf(mode, codes);
  return codes;
}

void BM_TransformInterfaces(benchmark::State& state) {
  const std::vector<std::string>& lines = DirectoryLines();
  const ColourCodes codes = Codes(static_cast<OutputMode>(state.range(0)));
  for (auto _ : state) {
    LinesSource source(lines);
    CountingChannel out;
    std::int64_t listings = 0;
    TransformDirectory(source, out, codes, listings, [] {});
    benchmark::DoNotOptimize(out.bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DirectoryBytes().size()));
}
BENCHMARK(BM_TransformInterfaces)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One conversion of WC.ASC into OUT.ANS through the real file table, as the program makes it:
// the colour file, or the form `Form` that writes through it (the page, the UTF-8 file).
template <typename Form = void>
void ConvertThroughFileTable(FileSystem& fs, const ColourCodes& codes) {
  NoPrinterPort printer;
  const NeverStop never;
  FileTable files(fs, printer, never);
  InputFile& source = files.OpenForInput("WC.ASC", 1);
  TextChannel& out = files.OpenForOutput("OUT.ANS", 2);
  std::int64_t listings = 0;
  if constexpr (std::is_void_v<Form>) {
    TransformDirectory(source, out, codes, listings, [] {});
  } else {
    Form form(out);
    TransformDirectory(source, form, codes, listings, [] {});
    if constexpr (requires { form.Finish(); }) form.Finish();
  }
  files.CloseAllFiles();
}

// Bytes a second and the time a line of the generated directory takes.
void ReportRates(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DirectoryBytes().size()));
  state.counters["ns/line"] =
      benchmark::Counter(static_cast<double>(state.iterations() * DirectoryLines().size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The directory and the colour file in memory: each transfer a copy or, for the colour file, a
// count only.
testing::MemoryFileSystem& FilesInMemory() {
  static testing::MemoryFileSystem fs = [] {
    testing::MemoryFileSystem files;
    files.Add("WC.ASC", DirectoryBytes());
    files.keep_written = false;
    return files;
  }();
  return fs;
}

void BM_TransformFileTableInMemory(benchmark::State& state) {
  testing::MemoryFileSystem& fs = FilesInMemory();
  const ColourCodes codes = Codes(static_cast<OutputMode>(state.range(0)));
  for (auto _ : state) {
    ConvertThroughFileTable(fs, codes);
    benchmark::DoNotOptimize(fs.bytes_written);
  }
  ReportRates(state);
}
BENCHMARK(BM_TransformFileTableInMemory)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The web page and the UTF-8 colour file the same way: what each costs beyond the ANSI file's
// own work, without the system's.
template <typename Form>
void BM_FormInMemory(benchmark::State& state) {
  testing::MemoryFileSystem& fs = FilesInMemory();
  const ColourCodes codes = Codes(OutputMode::kAnsi);
  for (auto _ : state) {
    ConvertThroughFileTable<Form>(fs, codes);
    benchmark::DoNotOptimize(fs.bytes_written);
  }
  ReportRates(state);
}
BENCHMARK(BM_FormInMemory<HtmlPageChannel>)->Name("BM_PageInMemory")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormInMemory<Utf8Channel>)->Name("BM_Utf8InMemory")->Unit(benchmark::kMillisecond);

// Reading alone, as the scan before a conversion reads: every line in place, none used.
void BM_ReadFileTableInMemory(benchmark::State& state) {
  testing::MemoryFileSystem& fs = FilesInMemory();
  NoPrinterPort printer;
  const NeverStop never;
  for (auto _ : state) {
    FileTable files(fs, printer, never);
    InputFile& source = files.OpenForInput("WC.ASC", 1);
    std::string spare;
    std::size_t bytes = 0;
    while (!source.AtEndOfFile()) bytes += source.ReadFileLineInPlace(spare).size();
    files.CloseAllFiles();
    benchmark::DoNotOptimize(bytes);
  }
  ReportRates(state);
}
BENCHMARK(BM_ReadFileTableInMemory)->Unit(benchmark::kMillisecond);

void BM_TransformFiles(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("dyelist-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    std::FILE* file = std::fopen((dir / "WC.ASC").c_str(), "wb");
    std::fwrite(DirectoryBytes().data(), 1, DirectoryBytes().size(), file);
    std::fclose(file);
  }
  const NeverStop never;
  PosixFileSystem fs(never, dir.string());
  const ColourCodes codes = Codes(OutputMode::kAnsi);
  for (auto _ : state) ConvertThroughFileTable(fs, codes);
  ReportRates(state);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TransformFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dyelist

BENCHMARK_MAIN();
