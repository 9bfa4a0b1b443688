// The floor of a conversion's own I/O pattern: reads the source in 512-byte blocks and writes a
// given output in 512-byte blocks, interleaved as a conversion interleaves them (each output block
// once the source read so far accounts for it), and does nothing else. A conversion that makes
// the same system calls cannot take less time than this. The output is written as the program
// writes a regular file: to a new file beside it, which is written out to the disk, renamed over
// OUTPUT, and its folder written out too.
// Usage: io_floor [--block BYTES] SOURCE GIVEN_OUTPUT OUTPUT; OUTPUT gets the bytes of
// GIVEN_OUTPUT. --block sets another block size (512 by default), to see what the blocks cost.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t put = ::write(fd, bytes, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

// Opens `path` and writes what the system holds of it out to the disk, as the program does once
// its output is closed.
bool FlushToDisk(const char* path, int flags) {
  const int fd = ::open(path, flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = ::fsync(fd) == 0;
  return ::close(fd) == 0 && flushed;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t block_size = 512;
  if (argc == 6 && std::string_view(argv[1]) == "--block") {
    block_size = std::strtoul(argv[2], nullptr, 10);
    argv += 2;
    argc -= 2;
  }
  if (argc != 4 || block_size == 0) {
    std::fprintf(stderr, "usage: io_floor [--block BYTES] SOURCE GIVEN_OUTPUT OUTPUT\n");
    return 2;
  }
  // The source is opened as the program opens it, without access-time updates.
  int source = ::open(argv[1], O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NOATIME);
  if (source < 0 && errno == EPERM) source = ::open(argv[1], O_RDONLY | O_NOCTTY | O_CLOEXEC);
  const int given = ::open(argv[2], O_RDONLY);
  if (source < 0 || given < 0) {
    std::perror(source < 0 ? argv[1] : argv[2]);
    return 1;
  }
  struct stat source_stat {};
  struct stat given_stat {};
  if (::fstat(source, &source_stat) != 0 || ::fstat(given, &given_stat) != 0) {
    std::perror("fstat");
    return 1;
  }
  const auto source_size = static_cast<std::uint64_t>(source_stat.st_size);
  const auto given_size = static_cast<std::size_t>(given_stat.st_size);
  // The given output is mapped, not read: reading it would add system calls the conversion does
  // not make.
  const std::uint8_t* bytes = nullptr;
  if (given_size > 0) {
    void* map = ::mmap(nullptr, given_size, PROT_READ, MAP_PRIVATE, given, 0);
    if (map == MAP_FAILED) {
      std::perror("mmap");
      return 1;
    }
    ::madvise(map, given_size, MADV_SEQUENTIAL);
    bytes = static_cast<const std::uint8_t*>(map);
  }
  const std::string target = argv[3];
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : target.substr(0, slash);
  std::string temporary = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
  const int output = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (output < 0) {
    std::perror(temporary.c_str());
    return 1;
  }
  // A failure leaves no new file behind, as the program leaves none.
  const auto fail = [&](const char* what) {
    std::perror(what);
    ::unlink(temporary.c_str());
    return 1;
  };
  if (::fchmod(output, 0644) != 0) return fail(temporary.c_str());

  std::vector<std::uint8_t> block(block_size);
  std::uint64_t read_so_far = 0;
  std::size_t written = 0;
  // The whole source, and no read after it: a conversion stops after the trailer, which ends a
  // generated directory.
  while (read_so_far < source_size) {
    const ssize_t got = ::read(source, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(argv[1]);
    if (got == 0) break;
    read_so_far += static_cast<std::uint64_t>(got);
    // The output the source read so far stands for, in whole blocks.
    const std::uint64_t due =
        source_size == 0
            ? given_size
            : std::min<std::uint64_t>(given_size, read_so_far * given_size / source_size);
    while (written + block_size <= due) {
      if (!WriteAll(output, bytes + written, block_size)) return fail(argv[3]);
      written += block_size;
    }
  }
  // What is left: whole blocks, then the last part block, as a conversion's close writes it.
  while (written < given_size) {
    const std::size_t count = std::min(block_size, given_size - written);
    if (!WriteAll(output, bytes + written, count)) return fail(argv[3]);
    written += count;
  }
  if (::close(output) != 0 || !FlushToDisk(temporary.c_str(), O_RDONLY) ||
      ::rename(temporary.c_str(), argv[3]) != 0) {
    return fail(argv[3]);
  }
  if (!FlushToDisk(folder.c_str(), O_RDONLY | O_DIRECTORY)) {
    std::perror(folder.c_str());
    return 1;
  }
  return 0;
}
