#pragma once
// The file system of a Windows host, through CreateFileW and its friends. Names are UTF-8 (see
// windows_text.hh); handles are numbers of this object's own that stand for Windows' handles.

#include <string>
#include <vector>

#include "console/file_system.hh"
#include "console/stop_request.hh"

namespace dyelist {

class WindowsFileSystem : public FileSystem {
 public:
  // Names are looked up in the current directory, or in `base` when it is given (a test's
  // private folder).
  // `stop` is the run's stop request: a transfer that it cut short (ConsoleStop cancels the
  // blocked one) ends the transfer; one cut short by anything else is tried again.
  explicit WindowsFileSystem(const StopRequest& stop);
  WindowsFileSystem(const StopRequest& stop, std::string base);
  ~WindowsFileSystem() override;
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

  OpenResult OpenForReading(const std::string& path) override;
  OpenResult OpenForWriting(const std::string& path) override;
  int Truncate(FileHandle handle) override;
  TransferResult Read(FileHandle handle, std::span<std::uint8_t> into) override;
  TransferResult Write(FileHandle handle, std::span<const std::uint8_t> bytes) override;
  // A file written on the disk is written out to it before it is closed: there is no writing
  // out of a whole volume without an administrator's rights.
  int Close(FileHandle handle) override;
  int Identify(FileHandle handle, FileIdentity& identity) override;
  int Lookup(const std::string& path, FileIdentity& identity) override;
  // Each file is written out as it is closed; nothing is left to do.
  int Sync() override { return 0; }
  OpenResult OpenStandardOutput() override;
  OpenResult OpenStandardError() override;
  OpenResult OpenStandardInput() override;
  // The new file is made beside the target's full name (ReplaceFileW takes no other); a
  // read-only target is refused as opening it for writing would be.
  ReplacementResult CreateReplacement(const std::string& path) override;
  int WriteOut(FileHandle handle) override;
  // Closes the new file and puts it in place with ReplaceFileW for a target that exists (its
  // attributes and ACL stay), MoveFileExW otherwise. EBUSY when another program holds the
  // target open without letting it be replaced; the old file then stays as it was.
  ReplaceResult Replace(FileHandle handle) override;
  void Discard(FileHandle handle) override;

 private:
  struct Open {
    void* handle = nullptr;
    bool written_disk_file = false;  // opened for writing and on a disk: flushed at close
    // A new file from CreateReplacement: its own full name and the name it is to take.
    std::wstring temporary, target;
  };

  std::string Full(const std::string& path) const;
  // A handle of this object's own on standard output, error or input (STD_*_HANDLE).
  OpenResult OpenStandardHandle(unsigned long which);
  FileHandle Keep(void* handle, bool written_disk_file);
  Open* Find(FileHandle handle);
  void* HandleOf(FileHandle handle) const;

  const StopRequest& stop_;
  std::string base_;  // empty for the current directory
  std::vector<Open> open_;
};

// Whether `name`'s last part is a name that Windows takes for a device in every folder (CON,
// PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$, with or without an extension, trailing dots
// and spaces dropped), and which one: its upper-case name, or "" when it is a file's name.
std::string ReservedDeviceName(const std::string& name);

}  // namespace dyelist
