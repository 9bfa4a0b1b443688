#include "host/posix_file_system.hh"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/stop_signal.hh"

namespace dyelist {
namespace {

// Files are created with no special attributes: what the user's umask allows.
constexpr mode_t kCreateMode = 0666;

// How long a write may wait for its reader once the run is being stopped.
constexpr int kStoppingWriteLimitMs = 1000;

FileIdentity IdentityOf(const struct stat& st) {
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                      S_ISDIR(st.st_mode), S_ISREG(st.st_mode)};
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastPartOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes a file's data (or a folder's entries) out to the disk. 0 or an error.
int FlushToDisk(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  // A file that its owner may only write (mode 0200) is flushed through a handle for writing.
  if (fd < 0 && errno == EACCES && (flags & O_DIRECTORY) == 0) {
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  }
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

// A name can be a pipe, whose opening waits for the other end: a signal on the way (a resized
// terminal) is no failure, but a stop request ends the wait.
int OpenRetrying(int base, const std::string& path, int flags, mode_t mode = 0) {
  for (;;) {
    const int fd = ::openat(base, path.c_str(), flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
    ThrowIfStopRequested();
  }
}

}  // namespace

PosixFileSystem::PosixFileSystem() : base_(AT_FDCWD) {}

PosixFileSystem::PosixFileSystem(const std::string& base)
    : base_(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), base_path_(base) {
  // A base that cannot be opened makes every later call fail with EBADF rather than quietly
  // using the current directory.
}

PosixFileSystem::~PosixFileSystem() {
  if (base_ >= 0) ::close(base_);
}

OpenResult PosixFileSystem::OpenForReading(const std::string& path) {
  // Reading leaves the access time alone where the system allows it (the file is ours): a
  // directory is read twice per conversion, and the time check costs every 512-byte read.
  int fd = OpenRetrying(base_, path, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = OpenRetrying(base_, path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {-1, errno};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return {-1, error};
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return {-1, EISDIR};
  }
  return {fd, 0};
}

OpenResult PosixFileSystem::OpenForWriting(const std::string& path) {
  const int fd = OpenRetrying(base_, path, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, kCreateMode);
  if (fd < 0) return {-1, errno};
  return {fd, 0};
}

int PosixFileSystem::Truncate(FileHandle handle) {
  struct stat st {};
  if (::fstat(handle, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return 0;
  return ::ftruncate(handle, 0) == 0 ? 0 : errno;
}

TransferResult PosixFileSystem::Read(FileHandle handle, std::span<std::uint8_t> into) {
  const ssize_t n = ::read(handle, into.data(), into.size());
  if (n < 0) return {0, errno};
  return {static_cast<std::size_t>(n), 0};
}

TransferResult PosixFileSystem::Write(FileHandle handle, std::span<const std::uint8_t> bytes) {
  if (StopSignal() != 0) {
    // The run is ending and completes its files: a pipe or device that takes nothing within
    // the limit (a reader that never reads) must not keep it from ending.
    pollfd wanted{handle, POLLOUT, 0};
    const int ready = ::poll(&wanted, 1, kStoppingWriteLimitMs);
    if (ready == 0) return {0, ETIMEDOUT};
  }
  const ssize_t n = ::write(handle, bytes.data(), bytes.size());
  if (n < 0) return {0, errno};
  return {static_cast<std::size_t>(n), 0};
}

int PosixFileSystem::Close(FileHandle handle) {
  // Linux releases the handle even when close is interrupted, so EINTR is no failure.
  if (::close(handle) != 0 && errno != EINTR) return errno;
  return 0;
}

int PosixFileSystem::Identify(FileHandle handle, FileIdentity& identity) {
  struct stat st {};
  if (::fstat(handle, &st) != 0) return errno;
  identity = IdentityOf(st);
  return 0;
}

int PosixFileSystem::Lookup(const std::string& path, FileIdentity& identity) {
  struct stat st {};
  if (::fstatat(base_, path.c_str(), &st, 0) != 0) return errno;
  identity = IdentityOf(st);
  return 0;
}

int PosixFileSystem::Sync() {
  // Only the file system that holds our files needs writing out.
  const int fd = ::openat(base_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    ::sync();
    return 0;
  }
  const int result = ::syncfs(fd) == 0 ? 0 : errno;
  ::close(fd);
  return result;
}

std::string PosixFileSystem::Full(const std::string& path) const {
  if (base_path_.empty() || path.starts_with('/')) return path;
  return base_path_ + "/" + path;
}

OpenResult PosixFileSystem::OpenStandardOutput() {
  const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (fd < 0) return {-1, errno};
  return {fd, 0};
}

OpenResult PosixFileSystem::OpenStandardInput() {
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (fd < 0) return {-1, errno};
  return {fd, 0};
}

ReplacementResult PosixFileSystem::CreateReplacement(const std::string& path) {
  ReplacementResult result;
  result.target = Full(path);
  struct stat st {};
  const bool exists = ::stat(result.target.c_str(), &st) == 0;
  if (exists) {
    // A link is followed: the file it names is replaced, and the link stays.
    struct stat link {};
    if (::lstat(result.target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      if (char* real = ::realpath(result.target.c_str(), nullptr); real != nullptr) {
        result.target = real;
        std::free(real);
      }
    }
    // A file that may not be written is not replaced either.
    if (::access(result.target.c_str(), W_OK) != 0) {
      result.error = errno;
      return result;
    }
  }
  std::string name = FolderOf(result.target) + "/." + LastPartOf(result.target) + ".XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  // The permissions of the file it replaces, or those a new file gets.
  mode_t mode = exists ? st.st_mode & 07777 : 0;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = kCreateMode & ~mask;
  }
  if (::fchmod(fd, mode) != 0) {
    result.error = errno;
    ::close(fd);
    ::unlink(name.c_str());
    return result;
  }
  result.handle = fd;
  result.temporary = std::move(name);
  return result;
}

int PosixFileSystem::Replace(const std::string& temporary, const std::string& target) {
  if (const int error = FlushToDisk(temporary, O_RDONLY); error != 0) return error;
  if (::rename(temporary.c_str(), target.c_str()) != 0) return errno;
  // The new name is on the disk only once its folder is.
  return FlushToDisk(FolderOf(target), O_RDONLY | O_DIRECTORY);
}

int PosixFileSystem::Remove(const std::string& path) {
  return ::unlinkat(base_, path.c_str(), 0) == 0 ? 0 : errno;
}

}  // namespace dyelist
