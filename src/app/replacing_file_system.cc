#include "app/replacing_file_system.hh"

#include <algorithm>

namespace dyelist {
namespace {

// How often an interrupted creation of the new file is tried again: a signal on the way (a
// resized terminal, a stop that the next block acts on) is no failure.
constexpr int kInterruptedCreations = 100;

}  // namespace

ReplacingFileSystem::~ReplacingFileSystem() {
  DiscardOutputs();
}

void ReplacingFileSystem::DiscardOutputs() {
  for (const Pending& p : pending_) real_.Discard(p.handle);
  pending_.clear();
}

ReplacingFileSystem::Pending* ReplacingFileSystem::FindPending(FileHandle handle) {
  const auto found = std::find_if(pending_.begin(), pending_.end(),
                                  [handle](const Pending& p) { return p.handle == handle; });
  return found == pending_.end() ? nullptr : &*found;
}

OpenResult ReplacingFileSystem::OpenStandardHandleOf(const FileIdentity& identity) {
  const auto goes_there = [&](const OpenResult& opened) {
    if (opened.error != 0) return false;
    FileIdentity standard;
    if (real_.Identify(opened.handle, standard) == 0 && !standard.directory &&
        standard.SameFile(identity)) {
      return true;
    }
    real_.Close(opened.handle);
    return false;
  };
  if (const OpenResult out = real_.OpenStandardOutput(); goes_there(out)) {
    wrote_to_standard_output_ = true;
    return out;
  }
  if (const OpenResult err = real_.OpenStandardError(); goes_there(err)) return err;
  return {-1, ENOENT};
}

int ReplacingFileSystem::Lookup(const std::string& path, FileIdentity& identity) {
  // "-" names no file of the file system; what it stands for is found when it is opened.
  if (dash_is_standard_output_ && path == kStandardOutputName) return ENOENT;
  return real_.Lookup(path, identity);
}

OpenResult ReplacingFileSystem::OpenForWriting(const std::string& path) {
  OpenResult opened;
  FileIdentity existing;
  const bool dash = dash_is_standard_output_ && path == kStandardOutputName;
  const bool exists = !dash && real_.Lookup(path, existing) == 0;
  if (dash) {
    opened = real_.OpenStandardOutput();
    if (opened.error == 0) wrote_to_standard_output_ = true;
  } else if (exists && (opened = OpenStandardHandleOf(existing)).error == 0) {
    // A name of the file a standard handle goes to is that handle: written through it, never
    // truncated (a log appended to keeps what it has), never replaced.
  } else if (exists && !existing.regular) {
    // A pipe or a device is written as the run goes.
    opened = real_.OpenForWriting(path);
    if (opened.error != 0) last_output_error_ = opened.error;
    return opened;
  } else {
    ReplacementResult created = real_.CreateReplacement(path);
    for (int tries = 1; created.error == EINTR && tries < kInterruptedCreations; ++tries) {
      created = real_.CreateReplacement(path);
    }
    if (created.error != 0) {
      last_output_error_ = created.error;
      return {-1, created.error};
    }
    pending_.push_back({created.handle});
    opened = {created.handle, 0};
  }
  if (opened.error == 0) {
    untruncated_.push_back(opened.handle);
  } else {
    last_output_error_ = opened.error;
  }
  return opened;
}

int ReplacingFileSystem::Truncate(FileHandle handle) {
  // A new file is empty already; standard output keeps what it has (a log opened to append).
  if (std::find(untruncated_.begin(), untruncated_.end(), handle) != untruncated_.end()) return 0;
  return real_.Truncate(handle);
}

TransferResult ReplacingFileSystem::Write(FileHandle handle, std::span<const std::uint8_t> bytes) {
  const TransferResult put = real_.Write(handle, bytes);
  if (put.error != 0 && put.error != EINTR) last_output_error_ = put.error;
  return put;
}

int ReplacingFileSystem::Close(FileHandle handle) {
  std::erase(untruncated_, handle);
  if (Pending* pending = FindPending(handle); pending != nullptr) {
    // Kept open: the new file is written out and put in place through it.
    pending->closed = true;
    return 0;
  }
  return real_.Close(handle);
}

int ReplacingFileSystem::Commit() {
  int first_error = 0;
  for (const Pending& p : pending_) {
    if (first_error != 0 || !p.closed) {
      real_.Discard(p.handle);
      continue;
    }
    // Written out before it replaces anything: a crash after the rename must not find a name
    // whose data never reached the disk.
    if (const int error = real_.WriteOut(p.handle); error != 0) {
      real_.Discard(p.handle);
      first_error = error;
      commit_left_ = ReplaceLeft::kOldFile;
      continue;
    }
    const ReplaceResult replaced = real_.Replace(p.handle);
    if (replaced.error != 0) {
      first_error = replaced.error;
      commit_left_ = replaced.left;
    }
  }
  if (first_error != 0) last_output_error_ = first_error;
  pending_.clear();
  untruncated_.clear();
  return first_error;
}

}  // namespace dyelist
