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

// How a finished new file takes the place of its name.
enum class ReplaceWay {
  kRename,   // renamed over it: nothing of the old file is lost by that
  kInPlace,  // copied into the old file, which keeps its owner, links, attributes and kind
};

// A new file that is to take the place of another once it is complete.
struct ReplacementResult {
  FileHandle handle = -1;
  int error = 0;
  std::string target;  // the name it is to take (what a symbolic link names, if the name is one)
  ReplaceWay way = ReplaceWay::kRename;
};

// What a failed replacement left under the target's name.
enum class ReplaceLeft {
  kOldFile,        // the old file, as it was
  kNotOnDisk,      // the new file, complete, but perhaps not on the disk yet
  kPartOfNewFile,  // the old file emptied and only part of the new one written into it
};

struct ReplaceResult {
  int error = 0;
  ReplaceLeft left = ReplaceLeft::kOldFile;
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
  // The same for standard error.
  virtual OpenResult OpenStandardError() { return {-1, ENOTSUP}; }

  // A handle on the program's standard input as it is (a pipe, a terminal, a file), read from
  // where it stands. Closing the handle leaves standard input open.
  virtual OpenResult OpenStandardInput() { return {-1, ENOTSUP}; }

  // Creates a new, empty file beside `path` (in its folder, or where the system keeps temporary
  // files when that folder may not be written) that can later take its place, with what `path`
  // has that a rename would keep: permissions, owner, group, access control lists and other
  // extended attributes. Where a rename would lose something of `path`, the way is kInPlace.
  // A `path` that may not be written is refused, as opening it for writing would be.
  virtual ReplacementResult CreateReplacement(const std::string&) { return {-1, ENOTSUP, {}, {}}; }

  // Writes the new file's data out to the disk: called before it replaces anything, so that a
  // crash cannot leave a new name on data that never reached the disk. 0 or an error.
  virtual int WriteOut(FileHandle) { return ENOTSUP; }

  // Puts the new file `handle`, written out, in place of its target the way CreateReplacement
  // chose, and writes that out to the disk. The handle is gone afterwards, whatever happened.
  virtual ReplaceResult Replace(FileHandle) { return {ENOTSUP, ReplaceLeft::kOldFile}; }

  // Gives up a new file: the handle is closed and nothing of the file is left.
  virtual void Discard(FileHandle) {}

  // Where outputs are written beside their names until they succeed: puts every output closed
  // by now in place of its name (0 or the first error), or gives them all up. A file system
  // that writes in place has nothing to do.
  virtual int CommitOutputs() { return 0; }
  virtual void DiscardOutputs() {}
};

}  // namespace dyelist
