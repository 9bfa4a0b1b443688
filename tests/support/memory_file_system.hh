#pragma once
// Files held in memory, for the tests, the benchmarks and the fuzz targets: the file table's
// whole path without a system call. As strict as the real file system about what it is asked: a
// name that is not there cannot be read, a handle that is not open refuses every call, a file
// opened for reading cannot be written, and two names are the same file only when they are.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/file_system.hh"

namespace dyelist::testing {

class MemoryFileSystem : public FileSystem {
 public:
  // Puts a file of `bytes` under `name`, in place of any there.
  void Add(const std::string& name, std::string bytes);
  bool Has(const std::string& name) const { return files_.contains(name); }
  // The bytes of the file `name`; "" when there is none.
  const std::string& Bytes(const std::string& name) const;

  // False: what is written is counted and not kept, so that a benchmark's output costs no
  // memory. Reading a file written so back gives nothing.
  bool keep_written = true;
  std::size_t bytes_written = 0;  // by every Write, kept or not
  int open_handles = 0;
  int syncs = 0;

  OpenResult OpenForReading(const std::string& path) override;
  OpenResult OpenForWriting(const std::string& path) override;
  int Truncate(FileHandle handle) override;
  TransferResult Read(FileHandle handle, std::span<std::uint8_t> into) override;
  TransferResult Write(FileHandle handle, std::span<const std::uint8_t> bytes) override;
  int Close(FileHandle handle) override;
  int Identify(FileHandle handle, FileIdentity& identity) override;
  int Lookup(const std::string& path, FileIdentity& identity) override;
  int Sync() override;

 private:
  struct File {
    std::uint64_t inode = 0;
    std::string bytes;
  };
  struct Open {
    std::shared_ptr<File> file;  // nothing: the handle is not open
    bool writing = false;
    std::size_t at = 0;
  };

  OpenResult OpenHandle(std::shared_ptr<File> file, bool writing);
  Open* Find(FileHandle handle);
  static FileIdentity IdentityOf(const File& file) { return {1, file.inode, false, true}; }

  std::map<std::string, std::shared_ptr<File>> files_;
  std::vector<Open> handles_;  // handle n is handles_[n - kFirstHandle]
  std::uint64_t next_inode_ = 1;
  static constexpr FileHandle kFirstHandle = 3;  // as a process that has its standard three
};

}  // namespace dyelist::testing
