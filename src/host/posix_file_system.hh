#pragma once
// The file system of the host, through POSIX calls.

#include <string>

#include "console/file_system.hh"

namespace dyelist {

class PosixFileSystem : public FileSystem {
 public:
  // Names are looked up in the current directory, or in `base` when it is given (a test's
  // private folder).
  PosixFileSystem();
  explicit PosixFileSystem(const std::string& base);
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
  ReplacementResult CreateReplacement(const std::string& path) override;
  int Replace(const std::string& temporary, const std::string& target) override;
  int Remove(const std::string& path) override;

 private:
  // `path` as a name that does not depend on base_: absolute, or relative to the current
  // directory when there is no base.
  std::string Full(const std::string& path) const;

  int base_;               // a directory handle, or AT_FDCWD
  std::string base_path_;  // its name; empty for the current directory
};

}  // namespace dyelist
