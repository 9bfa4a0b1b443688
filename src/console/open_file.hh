#pragma once
// What the file table knows of every open file, input or output: its handle on the file
// system, its identity, and the statement that opened it, which reports its failures.

#include <optional>
#include <string_view>

#include "console/file_system.hh"
#include "console/program_exit.hh"
#include "console/stop_request.hh"

namespace dyelist {

class OpenFile {
 public:
  OpenFile(FileSystem& fs, FileHandle handle, const FileIdentity& identity, int statement,
           const StopRequest& stop)
      : fs_(fs), handle_(handle), identity_(identity), statement_(statement), stop_(stop) {}
  virtual ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // Writes out what is pending and closes the file. The file is closed however it ends; the
  // failure, if any, is returned for the caller to report.
  virtual std::optional<DeviceError> Finish() = 0;

  virtual bool IsOutput() const = 0;

  bool IsOpen() const { return handle_ >= 0; }
  const FileIdentity& Identity() const { return identity_; }

 protected:
  FileSystem& fs() { return fs_; }
  FileHandle handle() const { return handle_; }
  const StopRequest& stop() const { return stop_; }

  // Closes the file; the error of the close, if any.
  int CloseHandle();

  // Closes the file and ends the run with the message for a failed transfer.
  [[noreturn]] void FailTransfer(int error);
  [[noreturn]] void Fail(std::string_view message) const;

  DeviceError TransferError(int error) const;

 private:
  FileSystem& fs_;
  FileHandle handle_;
  FileIdentity identity_;
  int statement_;
  const StopRequest& stop_;
};

}  // namespace dyelist
