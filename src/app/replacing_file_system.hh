#pragma once
// The file system as the command line's outputs see it. An output that is a regular file, or
// does not exist yet, is written to a new file beside it, which takes its place only when the
// run has succeeded: a run that fails or is stopped leaves the file that was there (last
// month's colour file) as it was. "-" is standard output as it is; an output that is no
// regular file (a pipe, a device), or is the file standard output goes to, is written in place.

#include <string>
#include <vector>

#include "console/file_system.hh"

namespace dyelist {

// The name that stands for standard output.
inline constexpr std::string_view kStandardOutputName = "-";

class ReplacingFileSystem : public FileSystem {
 public:
  // Whether "-" stands for standard output (the command line's) or is a name like any other (a
  // name typed in the full-screen program, whose standard output is the screen).
  enum class Dash { kStandardOutput, kFileName };

  explicit ReplacingFileSystem(FileSystem& real, Dash dash = Dash::kStandardOutput)
      : real_(real), dash_is_standard_output_(dash == Dash::kStandardOutput) {}
  // Removes every new file that has not taken its place.
  ~ReplacingFileSystem() override;
  ReplacingFileSystem(const ReplacingFileSystem&) = delete;
  ReplacingFileSystem& operator=(const ReplacingFileSystem&) = delete;

  // Puts every new file, closed by now, in place of its name, written out to the disk. 0 or the
  // first error; the new files left are removed.
  int Commit();
  // Removes every new file that has not taken its place yet.
  void Discard();

  int CommitOutputs() override { return Commit(); }
  void DiscardOutputs() override { Discard(); }

  // Whether an output went to standard output (by "-" or by the name of its file).
  bool WroteToStandardOutput() const { return wrote_to_standard_output_; }
  // Whether an output is written beside its name, to replace it on success.
  bool Replacing() const { return !pending_.empty(); }

  OpenResult OpenForReading(const std::string& path) override { return real_.OpenForReading(path); }
  OpenResult OpenForWriting(const std::string& path) override;
  int Truncate(FileHandle handle) override;
  TransferResult Read(FileHandle handle, std::span<std::uint8_t> into) override {
    return real_.Read(handle, into);
  }
  TransferResult Write(FileHandle handle, std::span<const std::uint8_t> bytes) override {
    return real_.Write(handle, bytes);
  }
  int Close(FileHandle handle) override;
  int Identify(FileHandle handle, FileIdentity& identity) override {
    return real_.Identify(handle, identity);
  }
  int Lookup(const std::string& path, FileIdentity& identity) override;
  int Sync() override { return real_.Sync(); }

 private:
  struct Pending {
    std::string temporary;
    std::string target;
  };

  // True when `identity` is the file that standard output goes to.
  bool IsStandardOutput(const FileIdentity& identity);

  FileSystem& real_;
  std::vector<Pending> pending_;
  std::vector<FileHandle> untruncated_;  // handles whose content must stay: new files, stdout
  bool wrote_to_standard_output_ = false;
  bool dash_is_standard_output_;
};

}  // namespace dyelist
