#include "app/replacing_file_system.hh"

#include <algorithm>

namespace dyelist {

ReplacingFileSystem::~ReplacingFileSystem() {
  Discard();
}

void ReplacingFileSystem::Discard() {
  for (const Pending& p : pending_) real_.Remove(p.temporary);
  pending_.clear();
}

bool ReplacingFileSystem::IsStandardOutput(const FileIdentity& identity) {
  const OpenResult out = real_.OpenStandardOutput();
  if (out.error != 0) return false;
  FileIdentity standard_output;
  const bool same = real_.Identify(out.handle, standard_output) == 0 &&
                    !standard_output.directory && standard_output.SameFile(identity);
  real_.Close(out.handle);
  return same;
}

int ReplacingFileSystem::Lookup(const std::string& path, FileIdentity& identity) {
  // "-" names no file of the file system; what it stands for is found when it is opened.
  if (dash_is_standard_output_ && path == kStandardOutputName) return ENOENT;
  return real_.Lookup(path, identity);
}

OpenResult ReplacingFileSystem::OpenForWriting(const std::string& path) {
  if (dash_is_standard_output_ && path == kStandardOutputName) {
    const OpenResult out = real_.OpenStandardOutput();
    if (out.error == 0) {
      wrote_to_standard_output_ = true;
      untruncated_.push_back(out.handle);
    }
    return out;
  }
  FileIdentity existing;
  const bool exists = real_.Lookup(path, existing) == 0;
  if (exists && IsStandardOutput(existing)) {
    wrote_to_standard_output_ = true;
    return real_.OpenForWriting(path);
  }
  if (exists && !existing.regular) return real_.OpenForWriting(path);
  ReplacementResult created = real_.CreateReplacement(path);
  if (created.error != 0) return {-1, created.error};
  pending_.push_back({std::move(created.temporary), std::move(created.target)});
  untruncated_.push_back(created.handle);
  return {created.handle, 0};
}

int ReplacingFileSystem::Truncate(FileHandle handle) {
  // A new file is empty already; standard output keeps what it has (a log opened to append).
  if (std::find(untruncated_.begin(), untruncated_.end(), handle) != untruncated_.end()) return 0;
  return real_.Truncate(handle);
}

int ReplacingFileSystem::Close(FileHandle handle) {
  std::erase(untruncated_, handle);
  return real_.Close(handle);
}

int ReplacingFileSystem::Commit() {
  int first_error = 0;
  for (const Pending& p : pending_) {
    const int error = first_error == 0 ? real_.Replace(p.temporary, p.target) : 0;
    if (error != 0 || first_error != 0) real_.Remove(p.temporary);
    if (first_error == 0) first_error = error;
  }
  pending_.clear();
  untruncated_.clear();
  return first_error;
}

}  // namespace dyelist
