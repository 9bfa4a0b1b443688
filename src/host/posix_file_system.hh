#pragma once
// The file system of the host, through POSIX calls.

#include <sys/types.h>

#include <string>
#include <vector>

#include "console/file_system.hh"
#include "console/stop_request.hh"

namespace dyelist {

class PosixFileSystem : public FileSystem {
 public:
  // Names are looked up in the current directory, or in `base` when it is given (a test's
  // private folder). `stop` is the run's stop request: it ends the wait for a pipe's other end,
  // and once it is asked for, a write waits only a while for a reader that takes nothing.
  explicit PosixFileSystem(const StopRequest& stop);
  PosixFileSystem(const StopRequest& stop, const std::string& base);
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  OpenResult OpenForReading(const std::string& path) override;
  OpenResult OpenForWriting(const std::string& path) override;
  int Truncate(FileHandle handle) override;
  TransferResult Read(FileHandle handle, std::span<std::uint8_t> into) override;
  TransferResult Write(FileHandle handle, std::span<const std::uint8_t> bytes) override;
  int Close(FileHandle handle) override;
  int Identify(FileHandle handle, FileIdentity& identity) override;
  int Lookup(const std::string& path, FileIdentity& identity) override;
  int Sync() override;
  OpenResult OpenStandardOutput() override;
  OpenResult OpenStandardInput() override;
  OpenResult OpenStandardError() override;
  // The new file is made without a name (O_TMPFILE) where the file system allows, so that
  // nothing of it can be left whatever ends the run; elsewhere under a hidden name, ".NAME" cut
  // to fit, then ".dyelist-" and six random characters, which a signal's handler removes and a
  // later run clears when the run that made it has gone. It is renamed over `path` unless that
  // would lose something the new file cannot be given: the owner or group (which only root may
  // set), access control lists or other extended attributes, other hard links, or a file that
  // is not ours to make again (a name in /proc). Then, and when the folder may not be written
  // (the new file is then made where the system keeps temporary files), it is copied into
  // `path` in place. A dangling symbolic link stays, and the file it names is made.
  ReplacementResult CreateReplacement(const std::string& path) override;
  // New files get their hidden names from the start, as on a file system without O_TMPFILE:
  // for tests of that way.
  void NameNewFiles() { name_new_files_ = true; }
  int WriteOut(FileHandle handle) override;
  ReplaceResult Replace(FileHandle handle) override;
  void Discard(FileHandle handle) override;

 private:
  // `path` as a name that does not depend on base_: absolute, or relative to the current
  // directory when there is no base.
  std::string Full(const std::string& path) const;

  // A new file made by CreateReplacement and not yet in place.
  struct NewFile {
    FileHandle handle = -1;
    std::string folder;     // where it is
    std::string prefix;     // of the names it may be given there
    std::string temporary;  // its name; empty while it has none
    int kept = -1;          // the slot of its name for the signals' handler
    std::string target;
    ReplaceWay way = ReplaceWay::kRename;
  };

  NewFile* FindNewFile(FileHandle handle);
  // Closes the new file and removes what is left of it.
  void Forget(FileHandle handle);
  ReplaceResult RenameOver(NewFile& file);
  ReplaceResult CopyInto(NewFile& file);

  std::vector<NewFile> new_files_;
  bool name_new_files_ = false;
  const StopRequest& stop_;
  int base_;               // a directory handle, or AT_FDCWD
  std::string base_path_;  // its name; empty for the current directory
};

}  // namespace dyelist
