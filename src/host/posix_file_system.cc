#include "host/posix_file_system.hh"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "host/temporary_names.hh"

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

// Writes a folder's entries out to the disk. 0 or an error.
int FlushFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

// How many symbolic links a name may go through, as the system allows.
constexpr int kMaxLinks = 40;

// The mark of the names that new files are given, before six random characters.
constexpr std::string_view kTemporaryMark = ".dyelist-";
constexpr std::size_t kRandomLength = 6;

// A hidden name of a run that has gone is cleared only once it is this old: a run that made it
// a moment ago may not have locked it yet.
constexpr std::time_t kStaleSeconds = 10;

// Where a new file goes when the folder of its target may not be written.
std::string TemporaryFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && tmpdir[0] == '/') return tmpdir;
  return "/tmp";
}

std::string RandomPart() {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, kRandomLength> bytes{};
  if (::getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) !=
      static_cast<ssize_t>(bytes.size())) {
    const auto seed =
        static_cast<unsigned long>(::getpid()) ^ static_cast<unsigned long>(::clock());
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string part;
  for (const unsigned char b : bytes) part += kLetters[b % kLetters.size()];
  return part;
}

// The start of the hidden names for a file named `name` in `folder`: ".NAME.dyelist-", the name
// cut where the whole would not fit the folder's longest name, never inside a UTF-8 character.
std::string TemporaryPrefix(const std::string& folder, const std::string& name) {
  long name_max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (name_max <= 0) name_max = NAME_MAX;
  const std::size_t fixed = 1 + kTemporaryMark.size() + kRandomLength;
  const std::size_t room = static_cast<std::size_t>(name_max) > fixed ? name_max - fixed : 0;
  std::size_t keep = std::min(name.size(), room);
  while (keep > 0 && keep < name.size() &&
         (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
    --keep;
  }
  std::string prefix = ".";
  prefix.append(name, 0, keep);
  prefix += kTemporaryMark;
  return prefix;
}

// Removes hidden names of `prefix` in `folder` that runs which have gone left (killed, or the
// machine stopped, between their making and their rename): a live run holds a lock on its own.
void ClearStaleNames(const std::string& folder, const std::string& prefix) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || name.size() != prefix.size() + kRandomLength) continue;
    const int fd = ::openat(::dirfd(dir), entry->d_name,
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        now - st.st_mtime >= kStaleSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(dir);
}

// The names of a list that listxattr gives.
std::vector<std::string> AttributeNames(const std::vector<char>& list) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < list.size();) {
    const std::string name(list.data() + at);
    at += name.size() + 1;
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

// The extended attributes' names of a file (by name or by handle); false when they cannot be
// read. A file system without them has none.
template <typename List>
bool ListAttributes(List list, std::vector<std::string>& names) {
  for (int tries = 0; tries < 8; ++tries) {
    const ssize_t size = list(nullptr, 0);
    if (size < 0) {
      if (errno == ENOTSUP) {
        names.clear();
        return true;
      }
      return false;
    }
    std::vector<char> bytes(static_cast<std::size_t>(size) + 1);
    const ssize_t got = list(bytes.data(), bytes.size() - 1);
    if (got < 0 && errno == ERANGE) continue;  // they grew in between
    if (got < 0) return false;
    bytes.resize(static_cast<std::size_t>(got));
    names = AttributeNames(bytes);
    return true;
  }
  return false;
}

// Gives the new file `fd` exactly the extended attributes of `target` (its access control list
// among them); false when that cannot be done.
bool CopyAttributes(const std::string& target, int fd) {
  std::vector<std::string> wanted, present;
  if (!ListAttributes([&](char* b, std::size_t n) { return ::listxattr(target.c_str(), b, n); },
                      wanted) ||
      !ListAttributes([&](char* b, std::size_t n) { return ::flistxattr(fd, b, n); }, present)) {
    return false;
  }
  for (const std::string& name : wanted) {
    const ssize_t size = ::getxattr(target.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return false;
    std::vector<char> value(static_cast<std::size_t>(size));
    const ssize_t got = ::getxattr(target.c_str(), name.c_str(), value.data(), value.size());
    if (got < 0) return false;
    if (::fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0) {
      return false;
    }
  }
  // What the folder's defaults gave the new file and the old one has not.
  for (const std::string& name : present) {
    if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) continue;
    if (::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA) return false;
  }
  return true;
}

// Where a name leads: the last of the symbolic links it goes through, followed.
struct Resolved {
  int error = 0;
  std::string target;
  bool exists = false;
  bool magic = false;  // reached through a link of /proc (a handle's own file)
  struct stat st {};
};

bool InProc(const std::string& folder) {
  struct statfs fs {};
  return ::statfs(folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

Resolved Resolve(const std::string& name) {
  Resolved r;
  r.target = name;
  for (int links = 0;; ++links) {
    if (::lstat(r.target.c_str(), &r.st) != 0) {
      // A new file, or the one that a dangling link names: it is made there, the link stays.
      if (errno != ENOENT) r.error = errno;
      return r;
    }
    if (!S_ISLNK(r.st.st_mode)) {
      r.exists = true;
      return r;
    }
    if (links == kMaxLinks) {
      r.error = ELOOP;
      return r;
    }
    if (InProc(FolderOf(r.target))) {
      r.magic = true;
      r.exists = ::stat(r.target.c_str(), &r.st) == 0;
      if (!r.exists) r.error = errno;
      return r;
    }
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(r.target.c_str(), to.data(), to.size());
    if (n < 0) {
      r.error = errno;
      return r;
    }
    to.resize(static_cast<std::size_t>(n));
    r.target = to.starts_with('/') ? to : FolderOf(r.target) + "/" + to;
  }
}

// A name can be a pipe, whose opening waits for the other end: a signal on the way (a resized
// terminal) is no failure, but a stop request ends the wait.
int OpenRetrying(const StopRequest& stop, int base, const std::string& path, int flags,
                 mode_t mode = 0) {
  for (;;) {
    const int fd = ::openat(base, path.c_str(), flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
    stop.ThrowIfRequested();
  }
}

// Makes a new file in `folder`: without a name where the file system allows, else under a
// hidden name of `prefix`, kept for the signals' handler and locked while it lives.
int MakeNewFile(const StopRequest& stop, const std::string& folder, const std::string& prefix,
                mode_t mode, bool named, std::string& name, int& kept) {
  name.clear();
  kept = -1;
  int fd = -1;
  errno = EOPNOTSUPP;
  if (!named) fd = OpenRetrying(stop, AT_FDCWD, folder, O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  if (fd < 0) {
    ClearStaleNames(folder, prefix);
    for (;;) {
      name = folder + "/" + prefix + RandomPart();
      kept = KeepTemporaryName(name);
      fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
      if (fd >= 0) break;
      const int error = errno;
      ForgetTemporaryName(kept);
      kept = -1;
      if (error == EINTR) stop.ThrowIfRequested();
      if (error != EEXIST && error != EINTR) {
        name.clear();
        errno = error;
        return -1;
      }
    }
  }
  // Held until the file is in place or gone, so that a later run knows it is not stale.
  ::flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

}  // namespace

PosixFileSystem::PosixFileSystem(const StopRequest& stop) : stop_(stop), base_(AT_FDCWD) {}

PosixFileSystem::PosixFileSystem(const StopRequest& stop, const std::string& base)
    : stop_(stop),
      base_(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      base_path_(base) {
  // A base that cannot be opened makes every later call fail with EBADF rather than quietly
  // using the current directory.
}

PosixFileSystem::~PosixFileSystem() {
  while (!new_files_.empty()) Forget(new_files_.back().handle);
  if (base_ >= 0) ::close(base_);
}

OpenResult PosixFileSystem::OpenForReading(const std::string& path) {
  // Reading leaves the access time alone where the system allows it (the file is ours): a
  // directory is read twice per conversion, and the time check costs every 512-byte read.
  int fd = OpenRetrying(stop_, base_, path, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NOATIME);
  if (fd < 0 && errno == EPERM)
    fd = OpenRetrying(stop_, base_, path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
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
  const int fd =
      OpenRetrying(stop_, base_, path, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, kCreateMode);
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
  if (stop_.Requested()) {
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

namespace {

// A handle of our own on standard handle `fd`, above the three, not inherited by a spooler.
OpenResult OpenStandard(int fd) {
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (own < 0) return {-1, errno};
  return {own, 0};
}

}  // namespace

OpenResult PosixFileSystem::OpenStandardOutput() {
  return OpenStandard(STDOUT_FILENO);
}

OpenResult PosixFileSystem::OpenStandardInput() {
  return OpenStandard(STDIN_FILENO);
}

OpenResult PosixFileSystem::OpenStandardError() {
  return OpenStandard(STDERR_FILENO);
}

ReplacementResult PosixFileSystem::CreateReplacement(const std::string& path) {
  ReplacementResult result;
  const Resolved r = Resolve(Full(path));
  if (r.error != 0) {
    result.error = r.error;
    return result;
  }
  result.target = r.target;
  if (r.exists) {
    // A file that may not be written is not replaced either.
    if (::access(r.target.c_str(), W_OK) != 0) {
      result.error = errno;
      return result;
    }
    if (r.magic || r.st.st_nlink > 1 || !S_ISREG(r.st.st_mode)) result.way = ReplaceWay::kInPlace;
  }
  NewFile file;
  file.target = r.target;
  file.folder = r.magic ? TemporaryFolder() : FolderOf(r.target);
  file.prefix = TemporaryPrefix(file.folder, LastPartOf(r.target));
  // An existing file's new one is private until it has the old one's attributes; a new file
  // gets what the umask or the folder's default access control list gives.
  const mode_t mode = r.exists ? 0600 : kCreateMode;
  int fd = MakeNewFile(stop_, file.folder, file.prefix, mode, name_new_files_, file.temporary,
                       file.kept);
  if (fd < 0 && r.exists && !r.magic && (errno == EACCES || errno == EPERM)) {
    // A file that may be written in a folder that may not: written in place, from a new file
    // made elsewhere.
    file.folder = TemporaryFolder();
    file.prefix = TemporaryPrefix(file.folder, LastPartOf(r.target));
    result.way = ReplaceWay::kInPlace;
    fd = MakeNewFile(stop_, file.folder, file.prefix, mode, name_new_files_, file.temporary,
                     file.kept);
  }
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  file.handle = fd;
  if (r.exists && result.way == ReplaceWay::kRename) {
    // Whatever of the old file the new one cannot be given makes the rename lose it.
    struct stat now {};
    bool same = ::fstat(fd, &now) == 0;
    if (same && (now.st_uid != r.st.st_uid || now.st_gid != r.st.st_gid)) {
      same = ::fchown(fd, r.st.st_uid, r.st.st_gid) == 0;
    }
    same = same && ::fchmod(fd, r.st.st_mode & 07777) == 0 && ::fstat(fd, &now) == 0 &&
           now.st_uid == r.st.st_uid && now.st_gid == r.st.st_gid &&
           (now.st_mode & 07777) == (r.st.st_mode & 07777);
    same = same && CopyAttributes(r.target, fd);
    if (!same) result.way = ReplaceWay::kInPlace;
  }
  file.way = result.way;
  result.handle = fd;
  new_files_.push_back(std::move(file));
  return result;
}

PosixFileSystem::NewFile* PosixFileSystem::FindNewFile(FileHandle handle) {
  const auto found = std::find_if(new_files_.begin(), new_files_.end(),
                                  [handle](const NewFile& f) { return f.handle == handle; });
  return found == new_files_.end() ? nullptr : &*found;
}

void PosixFileSystem::Forget(FileHandle handle) {
  NewFile* file = FindNewFile(handle);
  if (file == nullptr) return;
  if (!file->temporary.empty()) ::unlink(file->temporary.c_str());
  ForgetTemporaryName(file->kept);
  ::close(file->handle);
  std::erase_if(new_files_, [handle](const NewFile& f) { return f.handle == handle; });
}

int PosixFileSystem::WriteOut(FileHandle handle) {
  const NewFile* file = FindNewFile(handle);
  if (file == nullptr) return EBADF;
  // A copy into the old file writes that file out once it is complete; the new file itself
  // never takes a name then, and writing it out would be time lost.
  if (file->way == ReplaceWay::kInPlace) return 0;
  return ::fsync(handle) == 0 ? 0 : errno;
}

ReplaceResult PosixFileSystem::Replace(FileHandle handle) {
  NewFile* file = FindNewFile(handle);
  if (file == nullptr) return {EBADF, ReplaceLeft::kOldFile};
  const ReplaceResult result =
      file->way == ReplaceWay::kRename ? RenameOver(*file) : CopyInto(*file);
  Forget(handle);
  return result;
}

void PosixFileSystem::Discard(FileHandle handle) {
  Forget(handle);
}

ReplaceResult PosixFileSystem::RenameOver(NewFile& file) {
  if (file.temporary.empty()) {
    // A file without a name is given a hidden one beside its target, then renamed over it:
    // only between the two could a run that is killed leave it.
    const std::string by_handle = "/proc/self/fd/" + std::to_string(file.handle);
    for (;;) {
      const std::string name = file.folder + "/" + file.prefix + RandomPart();
      file.kept = KeepTemporaryName(name);
      int linked = ::linkat(AT_FDCWD, by_handle.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
      int error = linked == 0 ? 0 : errno;
      if (error != 0 && error != EEXIST && error != EINTR) {
        // Without /proc, a handle can be linked by itself where the process may.
        linked = ::linkat(file.handle, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (linked == 0) error = 0;
      }
      if (error == 0) {
        file.temporary = name;
        break;
      }
      ForgetTemporaryName(file.kept);
      file.kept = -1;
      if (error != EEXIST && error != EINTR) return {error, ReplaceLeft::kOldFile};
    }
  }
  if (::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
    return {errno, ReplaceLeft::kOldFile};
  }
  file.temporary.clear();
  // The new name is on the disk only once its folder is.
  if (const int error = FlushFolder(FolderOf(file.target)); error != 0) {
    return {error, ReplaceLeft::kNotOnDisk};
  }
  return {};
}

ReplaceResult PosixFileSystem::CopyInto(NewFile& file) {
  const int out = OpenRetrying(stop_, AT_FDCWD, file.target, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (out < 0) return {errno, ReplaceLeft::kOldFile};
  const auto fail = [out](int error, ReplaceLeft left) {
    ::close(out);
    return ReplaceResult{error, left};
  };
  // Emptied first: a copy cut short leaves the start of the new file, never the new file's
  // start on the old one's end.
  if (::ftruncate(out, 0) != 0) return fail(errno, ReplaceLeft::kOldFile);
  std::array<char, 1 << 16> buffer{};
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(file.handle, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(errno, ReplaceLeft::kPartOfNewFile);
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return fail(errno, ReplaceLeft::kPartOfNewFile);
      if (put == 0) return fail(ENOSPC, ReplaceLeft::kPartOfNewFile);
      done += put;
    }
    at += got;
  }
  if (::fsync(out) != 0) return fail(errno, ReplaceLeft::kNotOnDisk);
  if (::close(out) != 0 && errno != EINTR) return {errno, ReplaceLeft::kNotOnDisk};
  return {};
}

}  // namespace dyelist
