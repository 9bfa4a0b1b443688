#pragma once
// The host's file system as the file table uses it: a handful of calls, each reporting the
// system's error number, so that tests can put a fault anywhere.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace dyelist {

// What makes two names the same file, whatever their spelling.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool directory = false;
  bool regular = false;  // a plain file, not a pipe, device or directory

  bool SameFile(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
};

// An open file of the host; -1 when none.
using FileHandle = int;

// The result of a call that opens a file: the handle, or the system's error number.
struct OpenResult {
  FileHandle handle = -1;
  int error = 0;
};

// A new file that is to take the place of another once it is complete.
struct ReplacementResult {
  FileHandle handle = -1;
  int error = 0;
  std::string temporary;  // the new file's name
  std::string target;     // the name it is to take (what a symbolic link names, if the name is one)
};

// The result of a transfer: the bytes moved, or the system's error number.
struct TransferResult {
  std::size_t count = 0;
  int error = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading from its first byte. A directory is refused (EISDIR).
  virtual OpenResult OpenForReading(const std::string& path) = 0;

  // Opens a file for writing, creating it when it does not exist. The old content stays until
  // `Truncate`, so that a file found to be open already is left unharmed.
  virtual OpenResult OpenForWriting(const std::string& path) = 0;

  // Removes the content of a regular file; a device or pipe is left as it is. 0 or an error.
  virtual int Truncate(FileHandle handle) = 0;

  virtual TransferResult Read(FileHandle handle, std::span<std::uint8_t> into) = 0;
  virtual TransferResult Write(FileHandle handle, std::span<const std::uint8_t> bytes) = 0;

  // 0 or an error; the handle is gone either way.
  virtual int Close(FileHandle handle) = 0;

  // The identity of an open file, or of a name (following symbolic links). 0 or an error.
  virtual int Identify(FileHandle handle, FileIdentity& identity) = 0;
  virtual int Lookup(const std::string& path, FileIdentity& identity) = 0;

  // Asks the system to write out its disk buffers. 0 or an error.
  virtual int Sync() = 0;

  // What only the command line's outputs need; a file system that has none of it (one in
  // memory) refuses with ENOTSUP.

  // A handle on the program's standard output as it is (a pipe, a terminal, a file opened for
  // appending): nothing is truncated. Closing the handle leaves standard output open.
  virtual OpenResult OpenStandardOutput() { return {-1, ENOTSUP}; }

  // A handle on the program's standard input as it is (a pipe, a terminal, a file), read from
  // where it stands. Closing the handle leaves standard input open.
  virtual OpenResult OpenStandardInput() { return {-1, ENOTSUP}; }

  // Creates a new, empty file in the folder of `path` that can later take its place, with the
  // permissions that `path` has, if it exists. A `path` that may not be written is refused, as
  // opening it for writing would be.
  virtual ReplacementResult CreateReplacement(const std::string&) { return {-1, ENOTSUP, {}, {}}; }

  // Writes the closed file `temporary` out to the disk and, in one step, puts it in place of
  // `target`. 0 or an error.
  virtual int Replace(const std::string&, const std::string&) { return ENOTSUP; }

  // Removes a file. 0 or an error.
  virtual int Remove(const std::string&) { return ENOTSUP; }
};

}  // namespace dyelist
