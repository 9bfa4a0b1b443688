#pragma once
// The file system as the command line's outputs see it. An output that is a regular file, or
// does not exist yet, is written to a new file beside it, which takes its place only when the
// run has succeeded: a run that fails or is stopped leaves the file that was there (last
// month's colour file) as it was. The new file is renamed over the old one where that loses
// nothing, and copied into it otherwise (see CreateReplacement). "-" is standard output as it
// is, and so is a name of the file standard output or standard error goes to (/dev/stdout, a
// log that standard output appends to); an output that is no regular file (a pipe, a device) is
// written in place as the run goes.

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
  // Discards every new file that has not taken its place.
  ~ReplacingFileSystem() override;
  ReplacingFileSystem(const ReplacingFileSystem&) = delete;
  ReplacingFileSystem& operator=(const ReplacingFileSystem&) = delete;

  // Writes out every new file, closed by now, and puts it in place of its name. 0 or the first
  // error; the new files left are discarded, and CommitLeft says what the failure left.
  int Commit();
  ReplaceLeft CommitLeft() const { return commit_left_; }
  int CommitOutputs() override { return Commit(); }
  // Discards every new file that has not taken its place yet.
  void DiscardOutputs() override;

  // Whether an output went to standard output (by "-" or by the name of its file).
  bool WroteToStandardOutput() const { return wrote_to_standard_output_; }
  // Whether an output is written beside its name, to replace it on success.
  bool Replacing() const { return !pending_.empty(); }
  // The error number of the last output that failed to open, to be written or to be put in
  // place (0: none), so that a message can say why.
  int LastOutputError() const { return last_output_error_; }

  OpenResult OpenForReading(const std::string& path) override { return real_.OpenForReading(path); }
  OpenResult OpenForWriting(const std::string& path) override;
  int Truncate(FileHandle handle) override;
  TransferResult Read(FileHandle handle, std::span<std::uint8_t> into) override {
    return real_.Read(handle, into);
  }
  TransferResult Write(FileHandle handle, std::span<const std::uint8_t> bytes) override;
  int Close(FileHandle handle) override;
  int Identify(FileHandle handle, FileIdentity& identity) override {
    return real_.Identify(handle, identity);
  }
  int Lookup(const std::string& path, FileIdentity& identity) override;
  int Sync() override { return real_.Sync(); }

 private:
  struct Pending {
    FileHandle handle;
    bool closed = false;  // by the file table; the handle stays open until it is in place
  };

  // A handle on the standard output or error whose file `identity` is, or none.
  OpenResult OpenStandardHandleOf(const FileIdentity& identity);
  Pending* FindPending(FileHandle handle);

  FileSystem& real_;
  std::vector<Pending> pending_;
  std::vector<FileHandle> untruncated_;  // handles whose content must stay: new files, stdout
  bool wrote_to_standard_output_ = false;
  ReplaceLeft commit_left_ = ReplaceLeft::kOldFile;
  int last_output_error_ = 0;
  bool dash_is_standard_output_;
};

}  // namespace dyelist
