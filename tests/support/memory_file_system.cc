/*
 * Keeps each file as a shared object that both the name table and the open handles point to. A
 * handle adds its own position and direction, so two handles on one file share its bytes but move
 * separately. Opening goes through OpenHandle, and the calls that take a handle go through Find,
 * which turns a number into its slot or refuses it. Failures come back as errno values, not as
 * exceptions.
 */
#include "support/memory_file_system.hh"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace dyelist::testing {

void MemoryFileSystem::Add(const std::string& name, std::string bytes) {
  // A new object with a new inode, even under an old name: handles already open keep the old
  // bytes, and the identity changes.
  files_[name] = std::make_shared<File>(File{next_inode_++, std::move(bytes)});
}

const std::string& MemoryFileSystem::Bytes(const std::string& name) const {
  // Static, so that the reference returned for an unknown name stays valid after the call.
  static const std::string kNone;
  const auto found = files_.find(name);
  return found == files_.end() ? kNone : found->second->bytes;
}

OpenResult MemoryFileSystem::OpenForReading(const std::string& path) {
  const auto found = files_.find(path);
  if (found == files_.end()) return {-1, ENOENT};
  return OpenHandle(found->second, false);
}

OpenResult MemoryFileSystem::OpenForWriting(const std::string& path) {
  // The index adds an empty entry for a new name, filled on the next line. A file already there
  // keeps its bytes until Truncate is called, and writing starts at 0.
  std::shared_ptr<File>& file = files_[path];
  if (file == nullptr) file = std::make_shared<File>(File{next_inode_++, {}});
  return OpenHandle(file, true);
}

OpenResult MemoryFileSystem::OpenHandle(std::shared_ptr<File> file, bool writing) {
  // The lowest free handle, as the system gives them.
  auto free = std::find_if(handles_.begin(), handles_.end(),
                           [](const Open& open) { return open.file == nullptr; });
  // Slots are reused and never removed, so the numbers of other open handles hold: with 3, 4 and 5
  // open, closing 4 makes the next open give 4.
  if (free == handles_.end()) free = handles_.insert(handles_.end(), Open{});
  *free = Open{std::move(file), writing, 0};
  ++open_handles;
  return {kFirstHandle + static_cast<FileHandle>(free - handles_.begin()), 0};
}

MemoryFileSystem::Open* MemoryFileSystem::Find(FileHandle handle) {
  if (handle < kFirstHandle) return nullptr;
  const auto index = static_cast<std::size_t>(handle - kFirstHandle);
  // A closed handle keeps its slot with no file, so the index alone does not prove it open.
  if (index >= handles_.size() || handles_[index].file == nullptr) return nullptr;
  return &handles_[index];
}

int MemoryFileSystem::Truncate(FileHandle handle) {
  Open* open = Find(handle);
  if (open == nullptr) return EBADF;
  if (!open->writing) return EINVAL;
  // The handle's position is left alone: a write after this starts where the last one ended.
  open->file->bytes.clear();
  return 0;
}

TransferResult MemoryFileSystem::Read(FileHandle handle, std::span<std::uint8_t> into) {
  Open* open = Find(handle);
  if (open == nullptr || open->writing) return {0, EBADF};
  const std::string& bytes = open->file->bytes;
  // The inner min keeps the subtraction from wrapping below zero when the file has become shorter
  // than the position; the read then gives 0 bytes and no error, as at the end.
  const std::size_t n = std::min(into.size(), bytes.size() - std::min(open->at, bytes.size()));
  if (n != 0) std::memcpy(into.data(), bytes.data() + open->at, n);
  open->at += n;
  return {n, 0};
}

TransferResult MemoryFileSystem::Write(FileHandle handle, std::span<const std::uint8_t> bytes) {
  Open* open = Find(handle);
  if (open == nullptr || !open->writing) return {0, EBADF};
  bytes_written += bytes.size();
  if (keep_written) {
    std::string& content = open->file->bytes;
    // Bytes skipped over are filled with NULs: with the position at 5 in an emptied file, writing
    // 3 bytes gives 8, the first 5 of them NUL.
    if (content.size() < open->at) content.resize(open->at);
    // Overwrites what is there and appends the rest: at 8 in a file of 10, writing 4 bytes
    // replaces 2 and leaves 12.
    content.replace(open->at, std::min(bytes.size(), content.size() - open->at),
                    reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // Moves on even when nothing is kept, so the position still tells how much was written.
  open->at += bytes.size();
  return {bytes.size(), 0};
}

int MemoryFileSystem::Close(FileHandle handle) {
  Open* open = Find(handle);
  if (open == nullptr) return EBADF;
  *open = Open{};
  --open_handles;
  return 0;
}

int MemoryFileSystem::Identify(FileHandle handle, FileIdentity& identity) {
  const Open* open = Find(handle);
  if (open == nullptr) return EBADF;
  identity = IdentityOf(*open->file);
  return 0;
}

int MemoryFileSystem::Lookup(const std::string& path, FileIdentity& identity) {
  const auto found = files_.find(path);
  if (found == files_.end()) return ENOENT;
  identity = IdentityOf(*found->second);
  return 0;
}

int MemoryFileSystem::Sync() {
  ++syncs;
  return 0;
}

}  // namespace dyelist::testing
