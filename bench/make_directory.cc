// Writes a generated directory of about the given size, for timing whole runs.
// Usage: make_directory FILE --bytes N | --lines N [--seed N]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/directory_generator.hh"

// Checks the arguments, then passes the generator a callback that appends each line to the file
// and counts it, so the directory is never held whole in memory. The line and listing totals go to
// standard output. Bad usage exits with 2, a file that cannot be opened or closed with 1.
int main(int argc, char** argv) {
  const bool seeded = argc == 6 && std::string_view(argv[4]) == "--seed";
  if ((argc != 4 && !seeded) ||
      (std::string_view(argv[2]) != "--bytes" && std::string_view(argv[2]) != "--lines")) {
    std::fprintf(stderr, "usage: make_directory FILE --bytes N | --lines N [--seed N]\n");
    return 2;
  }
  const std::uint64_t seed = seeded ? std::strtoull(argv[5], nullptr, 10) : 1;
  const bool by_lines = std::string_view(argv[2]) == "--lines";
  const std::size_t amount = std::strtoull(argv[3], nullptr, 10);
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::size_t lines = 0;
  const auto write_line = [&](const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fwrite("\r\n", 1, 2, file);
    ++lines;
  };
  const std::size_t records = dyelist::testing::GenerateDirectory(by_lines ? 0 : amount, write_line,
                                                                  by_lines ? amount : 0, seed);
  // Buffered bytes may reach the file only here.
  if (std::fclose(file) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%zu lines, %zu listings\n", lines, records);
  return 0;
}
