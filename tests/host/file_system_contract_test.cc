// The in-memory file system that tests, benchmarks and fuzz targets use answers every call as
// the real one does: the same calls on both give the same results and errors.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "host/posix_file_system.hh"
#include "support/memory_file_system.hh"
#include "support/temp_dir.hh"

namespace dyelist {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What each call gave, one line a call, handles and identities told apart only by whether they
// are the same.
std::vector<std::string> Exercise(FileSystem& fs) {
  std::vector<std::string> log;
  const auto open = [&](const char* what, OpenResult result) {
    log.push_back(std::string(what) + (result.handle >= 0 ? " open" : " error ") +
                  (result.handle >= 0 ? "" : std::to_string(result.error)));
    return result.handle;
  };
  const auto read = [&](FileHandle handle, std::size_t size) {
    std::vector<std::uint8_t> buffer(size);
    const TransferResult result = fs.Read(handle, buffer);
    log.push_back("read " +
                  std::string(buffer.begin(), buffer.begin() + static_cast<long>(result.count)) +
                  " error " + std::to_string(result.error));
  };
  const auto write = [&](FileHandle handle, const std::string& text) {
    const TransferResult result = fs.Write(handle, Bytes(text));
    log.push_back("write " + std::to_string(result.count) + " error " +
                  std::to_string(result.error));
  };
  const auto status = [&](const char* what, int error) {
    log.push_back(std::string(what) + " " + std::to_string(error));
  };

  open("missing for reading", fs.OpenForReading("NONE.TXT"));
  FileIdentity none;
  status("lookup of a missing name", fs.Lookup("NONE.TXT", none));

  const FileHandle out = open("new for writing", fs.OpenForWriting("OUT.TXT"));
  write(out, "first line\r\n");
  status("truncate", fs.Truncate(out));
  write(out, "AB");
  write(out, "CD");
  read(out, 4);  // a file opened for writing cannot be read
  FileIdentity by_handle, by_name;
  status("identify", fs.Identify(out, by_handle));
  status("lookup", fs.Lookup("OUT.TXT", by_name));
  log.push_back(std::string("same file ") + (by_handle.SameFile(by_name) ? "yes" : "no") +
                (by_handle.regular ? " regular" : " not regular"));
  status("close", fs.Close(out));
  status("close again", fs.Close(out));
  write(out, "X");
  status("identify a closed handle", fs.Identify(out, by_handle));
  status("truncate a closed handle", fs.Truncate(out));

  const FileHandle in = open("written file for reading", fs.OpenForReading("OUT.TXT"));
  read(in, 3);
  read(in, 3);
  read(in, 3);     // at the end: nothing, no error
  write(in, "X");  // a file opened for reading cannot be written
  status("truncate a file opened for reading", fs.Truncate(in));
  const FileHandle again = open("the same file again", fs.OpenForWriting("OUT.TXT"));
  FileIdentity first, second;
  fs.Identify(in, first);
  fs.Identify(again, second);
  log.push_back(std::string("two handles, one file ") + (first.SameFile(second) ? "yes" : "no"));
  write(again, "xy");  // writes over the start; the rest stays until truncated
  status("close", fs.Close(again));
  status("close", fs.Close(in));
  const FileHandle reread = open("for reading after the overwrite", fs.OpenForReading("OUT.TXT"));
  read(reread, 10);
  status("close", fs.Close(reread));

  const FileHandle other = open("another new file", fs.OpenForWriting("OTHER.TXT"));
  FileIdentity one, two;
  fs.Lookup("OUT.TXT", one);
  fs.Identify(other, two);
  log.push_back(std::string("another file the same ") + (one.SameFile(two) ? "yes" : "no"));
  status("close", fs.Close(other));
  status("sync", fs.Sync());
  return log;
}

TEST(FileSystemContract, MemoryFileSystemAnswersAsThePosixOneDoes) {
  testing::TempDir dir;
  const NeverStop never;
  PosixFileSystem real(never, dir.path());
  testing::MemoryFileSystem memory;
  const std::vector<std::string> expected = Exercise(real);
  EXPECT_EQ(Exercise(memory), expected);
  // Truncating leaves the position where it was: the next write leaves a hole of zeros.
  const std::string content = "xy" + std::string(10, '\0') + "ABCD";
  EXPECT_EQ(dir.Read("OUT.TXT"), content);
  EXPECT_EQ(memory.Bytes("OUT.TXT"), content);
  EXPECT_EQ(memory.open_handles, 0);
}

TEST(FileSystemContract, WrittenBytesCanBeCountedAndNotKept) {
  testing::MemoryFileSystem memory;
  memory.keep_written = false;
  const FileHandle out = memory.OpenForWriting("OUT.TXT").handle;
  EXPECT_EQ(memory.Write(out, Bytes("12345")).count, 5U);
  EXPECT_EQ(memory.bytes_written, 5U);
  EXPECT_EQ(memory.Bytes("OUT.TXT"), "");
}

}  // namespace
}  // namespace dyelist
