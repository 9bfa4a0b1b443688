#pragma once
// The file table: the open files and the printer of one run. It needs no screen, so the
// interactive program (through the Console) and the batch conversion share it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/device_errors.hh"
#include "console/file_system.hh"
#include "console/input_file.hh"
#include "console/open_file.hh"
#include "console/printer_channel.hh"
#include "console/printer_port.hh"
#include "console/stop_request.hh"
#include "console/text_channel.hh"

namespace dyelist {

// A file name as the host spells it, for names that were not typed on the PC keyboard (the
// command line's): its bytes go to the file system unchanged.
struct HostPath {
  std::string_view bytes;
};

class FileTable {
 public:
  // `stop` is asked before every block, so that a stop request ends a long transfer there.
  FileTable(FileSystem& fs, PrinterPort& printer_port, const StopRequest& stop);
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Opens an existing file for reading. `name` is code page 437 text; failures of the open, and
  // later of reading or closing the file, are reported as `statement`. The file stays valid
  // until CloseAllFiles or ResetFiles.
  InputFile& OpenForInput(std::string_view name, int statement);
  InputFile& OpenForInput(HostPath path, int statement);

  // Creates the file, or replaces what an existing one holds with what is written from now on.
  // A file that is open already, under any name, is refused with "File already open".
  TextChannel& OpenForOutput(std::string_view name, int statement);
  TextChannel& OpenForOutput(HostPath path, int statement);

  // The printer channel; it opens the printer port at its first byte.
  TextChannel& Printer() { return printer_; }
  bool PrinterOpen() const { return printer_.IsOpen(); }

  // Completes and closes every open file, then closes the printer. Everything is closed even
  // when something fails; the first failure is then thrown (a DeviceError).
  void CloseAllFiles();

  // CloseAllFiles, then puts every output that waits beside its name in its place: the work is
  // done. A failure of that is thrown as `statement`.
  void CompleteAllFiles(int statement);

  // CloseAllFiles after a failure: an output that waits beside its name is dropped at once, so
  // that nothing of the failed run is left beside the file it would have replaced.
  void AbandonAllFiles();

  // CloseAllFiles, then asks the system to write out its disk buffers. An output that waits
  // beside its name and was not completed (a run that ended without its work) is dropped, so
  // that the file of that name stays as it was.
  void ResetFiles();

  std::size_t OpenFileCount() const { return files_.size(); }

 private:
  // Fails with the report's message for a name that cannot be a file name.
  static void CheckName(std::string_view name, int statement);
  // Adds an opened file to the table.
  template <typename File>
  File& Keep(std::unique_ptr<File> file);
  [[noreturn]] void FailOpen(int error, const std::string& path, DeviceUse use,
                             int statement) const;
  const OpenFile* FindOpen(const FileIdentity& identity) const;
  bool DirectoryPartExists(const std::string& path) const;

  FileSystem& fs_;
  const StopRequest& stop_;
  PrinterChannel printer_;
  std::vector<std::unique_ptr<OpenFile>> files_;
};

}  // namespace dyelist
