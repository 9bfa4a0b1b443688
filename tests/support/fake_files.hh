#pragma once
// File and printer devices for tests: the real file system of a test's own folder with faults
// that can be put on any call, and a printer port that captures what it is sent.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/file_system.hh"
#include "console/files.hh"
#include "console/printer_port.hh"
#include "console/program_exit.hh"
#include "support/host_file_system.hh"
#include "support/temp_dir.hh"

namespace dyelist::testing {

// Passes every call to the host's real file system rooted at `base`, except where a fault is set.
// Call numbers count from 1, for each kind of call separately. `stop` is the run's stop request,
// as the real file system is given it.
class FaultyFileSystem : public FileSystem {
 public:
  FaultyFileSystem(const StopRequest& stop, const std::string& base) : real_(stop, base) {}

  struct Fault {
    int at_call = 0;  // 0: never
    int error = 0;    // the error reported; 0 with `short_count` for a short transfer
    std::size_t short_count = 0;
    bool every_call_after = false;  // the fault stays once it has come
    int error_after = 0;            // else, the error of every later call (0: they pass)
  };

  Fault open_for_reading, open_for_writing, read, write, close, sync, write_out, replace;
  // What a failing Replace left: anything but the old file makes the real one happen first.
  ReplaceLeft replace_left = ReplaceLeft::kOldFile;
  // Called as the write fault comes, before its error is returned: what a signal that
  // interrupts the write does meanwhile (asks for the stop, say).
  std::function<void()> during_write_fault;

  HostFileSystem& real() { return real_; }

  // The sizes of every read asked for and every write made, in order.
  std::vector<std::size_t> read_sizes, write_sizes;
  int open_handles = 0;
  int syncs = 0;

  OpenResult OpenForReading(const std::string& path) override;
  OpenResult OpenForWriting(const std::string& path) override;
  int Truncate(FileHandle handle) override { return real_.Truncate(handle); }
  TransferResult Read(FileHandle handle, std::span<std::uint8_t> into) override;
  TransferResult Write(FileHandle handle, std::span<const std::uint8_t> bytes) override;
  int Close(FileHandle handle) override;
  int Identify(FileHandle handle, FileIdentity& identity) override {
    return real_.Identify(handle, identity);
  }
  int Lookup(const std::string& path, FileIdentity& identity) override {
    return real_.Lookup(path, identity);
  }
  // Counts the request and does not pass it on: writing out the disk buffers of a busy machine
  // is slow, and the real call is tested on its own.
  int Sync() override;
  OpenResult OpenStandardOutput() override;
  OpenResult OpenStandardInput() override;
  OpenResult OpenStandardError() override;
  ReplacementResult CreateReplacement(const std::string& path) override;
  int WriteOut(FileHandle handle) override;
  // The fault, if any, comes before the file is put in place.
  ReplaceResult Replace(FileHandle handle) override;
  void Discard(FileHandle handle) override;

  // The calls that make, write out, put in place and give up new files, in order, each as its
  // name and the handle: "create 5", "write-out 5", "replace 5", "discard 5".
  std::vector<std::string> replacement_calls;
  // The way each new file was to take its place, in order.
  std::vector<ReplaceWay> ways;

 private:
  struct Counter {
    int calls = 0;
  };
  // Counts the call; true when the fault applies to it.
  static bool Hits(const Fault& fault, Counter& counter);
  // The error that a call after the fault gets, or 0.
  static int After(const Fault& fault, const Counter& counter);

  HostFileSystem real_;
  Counter reads_, writes_, closes_, syncs_, opens_read_, opens_write_, write_outs_, replaces_;
};

// Captures the bytes sent to the printer; faults can be set on opening, on a byte or on closing.
class CapturingPrinterPort : public PrinterPort {
 public:
  std::string bytes;  // everything sent, one byte per Write
  int opens = 0, closes = 0, abandons = 0;
  bool open = false;

  int open_error = 0;
  int close_error = 0;
  std::size_t fail_at_byte = SIZE_MAX;  // the index of the first byte refused
  int write_error = 0;

  int Open() override;
  int Write(std::uint8_t byte) override;
  int Close() override;
  void Abandon() override;
};

// A file table on the real files of a test's own folder, faults possible, with a capturing
// printer; nothing stops it.
struct FileTableRig {
  TempDir dir;
  NeverStop never;
  FaultyFileSystem fs{never, dir.path()};
  CapturingPrinterPort port;
  FileTable table{fs, port, never};
};

// The message of the DeviceError that `action` throws, or "" when it throws none.
template <typename F>
std::string FailureOf(F&& action) {
  try {
    action();
  } catch (const DeviceError& e) {
    return e.Message();
  }
  return "";
}

}  // namespace dyelist::testing
