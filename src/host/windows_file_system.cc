#include "host/windows_file_system.hh"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <optional>
#include <string_view>

#include "host/windows_errors.hh"
#include "host/windows_text.hh"

namespace dyelist {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsAbsolute(const std::string& path) {
  if (!path.empty() && IsSeparator(path[0])) return true;
  return path.size() >= 2 && path[1] == ':';
}

std::string LastPartOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FolderOf(const std::string& full) {
  const std::size_t cut = full.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : full.substr(0, cut + 1);
}

// The devices a name may not stand for. NUL is allowed: a colour file written to it is thrown
// away, as on Linux with /dev/null. The console (CON) would mix the file with the program's
// messages and wait for keys, and a port (PRN, AUX, COM, LPT) is a printer or a modem, not
// where a colour file or the directory belongs; their names, with any extension, are refused
// as bad file names, so that "LPT1.ANS" is not sent to the printer by surprise.
constexpr std::string_view kAllowedDevice = "NUL";

constexpr std::size_t kLongestNamePart = 255;

// The wide form of a UTF-8 name, or the error of a name that cannot be one.
struct WideName {
  std::wstring name;
  int error = 0;
};

WideName WideOf(const std::string& utf8) {
  if (utf8.empty()) return {{}, ENOENT};
  std::optional<std::wstring> wide = WideFromUtf8(utf8);
  if (!wide || wide->find(L'\0') != std::wstring::npos) return {{}, EILSEQ};
  const std::string device = ReservedDeviceName(utf8);
  if (!device.empty() && device != kAllowedDevice) return {{}, EINVAL};
  // No part of a name may be longer than the file systems allow (NTFS, FAT: 255).
  std::size_t part = 0;
  for (const wchar_t c : *wide) {
    part = c == L'\\' || c == L'/' ? 0 : part + 1;
    if (part > kLongestNamePart) return {{}, ENAMETOOLONG};
  }
  return {std::move(*wide), 0};
}

FileIdentity IdentityOf(HANDLE handle) {
  FileIdentity identity;
  static std::uint64_t next_unnamed = 0;
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    // The 128-bit file id of FileIdInfo is unique on every file system (ReFS too, where the
    // 64-bit index is not), and Wine answers it for a standard handle redirected to a file,
    // where it refuses GetFileInformationByHandle.
    FILE_ID_INFO id{};
    FILE_BASIC_INFO basic{};
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id) &&
        GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
      std::uint64_t halves[2] = {};
      static_assert(sizeof halves == sizeof id.FileId);
      std::memcpy(halves, &id.FileId, sizeof halves);
      identity.device = id.VolumeSerialNumber;
      identity.inode = halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ULL);
      identity.directory = (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      identity.regular = !identity.directory;
      return identity;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info)) {
      identity.device = info.dwVolumeSerialNumber;
      identity.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
      identity.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      identity.regular = !identity.directory;
      return identity;
    }
  }
  // A pipe, the console or a device has no file index: it is the same file as nothing else,
  // which keeps a device written to by name apart from standard output.
  identity.device = ~std::uint64_t{0};
  identity.inode = ++next_unnamed;
  return identity;
}

}  // namespace

std::string ReservedDeviceName(const std::string& name) {
  std::string part = LastPartOf(name);
  // Windows drops trailing dots and spaces, and an extension does not change the device.
  while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
  part = part.substr(0, part.find('.'));
  while (!part.empty() && part.back() == ' ') part.pop_back();
  std::string upper;
  for (char c : part) upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  static constexpr std::array<std::string_view, 6> kPlain = {"CON", "PRN",    "AUX",
                                                             "NUL", "CONIN$", "CONOUT$"};
  if (std::find(kPlain.begin(), kPlain.end(), upper) != kPlain.end()) return upper;
  if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
      upper[3] >= '1' && upper[3] <= '9') {
    return upper;
  }
  return {};
}

WindowsFileSystem::WindowsFileSystem(const StopRequest& stop) : stop_(stop) {}

WindowsFileSystem::WindowsFileSystem(const StopRequest& stop, std::string base)
    : stop_(stop), base_(std::move(base)) {}

WindowsFileSystem::~WindowsFileSystem() {
  for (std::size_t i = 0; i < open_.size(); ++i) {
    if (open_[i].handle == nullptr) continue;
    if (open_[i].temporary.empty()) {
      CloseHandle(open_[i].handle);
    } else {
      Discard(static_cast<FileHandle>(i));
    }
  }
}

std::string WindowsFileSystem::Full(const std::string& path) const {
  if (base_.empty() || IsAbsolute(path)) return path;
  return base_ + "\\" + path;
}

FileHandle WindowsFileSystem::Keep(void* handle, bool written_disk_file) {
  for (std::size_t i = 0; i < open_.size(); ++i) {
    if (open_[i].handle == nullptr) {
      open_[i] = {handle, written_disk_file, {}, {}};
      return static_cast<FileHandle>(i);
    }
  }
  open_.push_back({handle, written_disk_file, {}, {}});
  return static_cast<FileHandle>(open_.size() - 1);
}

WindowsFileSystem::Open* WindowsFileSystem::Find(FileHandle handle) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= open_.size()) return nullptr;
  Open& open = open_[static_cast<std::size_t>(handle)];
  return open.handle != nullptr ? &open : nullptr;
}

void* WindowsFileSystem::HandleOf(FileHandle handle) const {
  if (handle < 0 || static_cast<std::size_t>(handle) >= open_.size()) return nullptr;
  return open_[static_cast<std::size_t>(handle)].handle;
}

OpenResult WindowsFileSystem::OpenForReading(const std::string& path) {
  const WideName name = WideOf(Full(path));
  if (name.error != 0) return {-1, name.error};
  // Other programs may go on reading and writing it (the BBS serving last month's file); a
  // folder cannot be opened this way and is refused as access denied, as on Linux.
  HANDLE h = CreateFileW(name.name.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {-1, LastError()};
  return {Keep(h, false), 0};
}

OpenResult WindowsFileSystem::OpenForWriting(const std::string& path) {
  const WideName name = WideOf(Full(path));
  if (name.error != 0) return {-1, name.error};
  // A read-only file is refused as Windows refuses it (Wine run by root would write it).
  if (const DWORD attributes = GetFileAttributesW(name.name.c_str());
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return {-1, EACCES};
  }
  // Another program that writes the file too, or has it open without sharing it, makes this a
  // sharing violation: "Permission denied", as the file being locked.
  HANDLE h = CreateFileW(name.name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {-1, LastError()};
  return {Keep(h, GetFileType(h) == FILE_TYPE_DISK), 0};
}

int WindowsFileSystem::Truncate(FileHandle handle) {
  HANDLE h = HandleOf(handle);
  if (h == nullptr) return EBADF;
  if (GetFileType(h) != FILE_TYPE_DISK) return 0;
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) return LastError();
  return 0;
}

TransferResult WindowsFileSystem::Read(FileHandle handle, std::span<std::uint8_t> into) {
  HANDLE h = HandleOf(handle);
  if (h == nullptr) return {0, EBADF};
  DWORD n = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(into.size(), 1U << 30));
  if (!ReadFile(h, into.data(), want, &n, nullptr)) {
    // The writer of a pipe has gone: the end of the data, as on Linux.
    if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF) return {0, 0};
    return {0, LastError()};
  }
  return {n, 0};
}

TransferResult WindowsFileSystem::Write(FileHandle handle, std::span<const std::uint8_t> bytes) {
  HANDLE h = HandleOf(handle);
  if (h == nullptr) return {0, EBADF};
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
  for (;;) {
    DWORD n = 0;
    if (WriteFile(h, bytes.data(), want, &n, nullptr)) return {n, 0};
    if (n != 0) return {n, 0};
    // A write blocked on a pipe is cut short by the stop (ERROR_OPERATION_ABORTED, EINTR);
    // cut short by anything else, it goes on.
    const int error = LastError();
    if (error != EINTR || stop_.Requested()) return {0, error};
  }
}

int WindowsFileSystem::Close(FileHandle handle) {
  HANDLE h = HandleOf(handle);
  if (h == nullptr) return EBADF;
  Open& open = open_[static_cast<std::size_t>(handle)];
  int error = 0;
  if (open.written_disk_file && !FlushFileBuffers(h)) error = LastError();
  if (!CloseHandle(h) && error == 0) error = LastError();
  open = {};
  return error;
}

int WindowsFileSystem::Identify(FileHandle handle, FileIdentity& identity) {
  HANDLE h = HandleOf(handle);
  if (h == nullptr) return EBADF;
  identity = IdentityOf(h);
  return 0;
}

int WindowsFileSystem::Lookup(const std::string& path, FileIdentity& identity) {
  const WideName name = WideOf(Full(path));
  if (name.error != 0) return name.error;
  // No access asked: only what the file is. A folder needs backup semantics to be opened.
  HANDLE h =
      CreateFileW(name.name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  identity = IdentityOf(h);
  CloseHandle(h);
  return 0;
}

OpenResult WindowsFileSystem::OpenStandardOutput() {
  return OpenStandardHandle(STD_OUTPUT_HANDLE);
}

OpenResult WindowsFileSystem::OpenStandardError() {
  return OpenStandardHandle(STD_ERROR_HANDLE);
}

OpenResult WindowsFileSystem::OpenStandardInput() {
  return OpenStandardHandle(STD_INPUT_HANDLE);
}

OpenResult WindowsFileSystem::OpenStandardHandle(unsigned long which) {
  HANDLE standard = GetStdHandle(which);
  if (standard == nullptr || standard == INVALID_HANDLE_VALUE) return {-1, EBADF};
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), standard, GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return {-1, LastError()};
  }
  // What goes on a standard handle is the caller's to keep: it is not flushed to a disk.
  return {Keep(copy, false), 0};
}

ReplacementResult WindowsFileSystem::CreateReplacement(const std::string& path) {
  ReplacementResult result;
  const WideName name = WideOf(Full(path));
  if (name.error != 0) {
    result.error = name.error;
    return result;
  }
  // ReplaceFileW works on full names only.
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        GetFullPathNameW(name.name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) {
      result.error = LastError();
      return result;
    }
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n);
  }
  result.target = Utf8FromWide(full);
  const DWORD attributes = GetFileAttributesW(full.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // A file that may not be written is not replaced either.
    if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
      result.error = EACCES;
      return result;
    }
  }
  const std::string folder = FolderOf(result.target);
  const std::string last = LastPartOf(result.target);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned tag = (GetCurrentProcessId() * 2654435761U) ^
                         static_cast<unsigned>(GetTickCount64()) ^ (++counter * 40503U);
    std::string temporary = folder + "." + last + "." + std::to_string(tag % 1000000U) + ".tmp";
    const std::optional<std::wstring> wide = WideFromUtf8(temporary);
    if (!wide) {
      result.error = EILSEQ;
      return result;
    }
    HANDLE h = CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      result.error = LastError();
      return result;
    }
    result.handle = Keep(h, true);
    Open& kept = open_[static_cast<std::size_t>(result.handle)];
    kept.temporary = *wide;
    kept.target = full;
    // ReplaceFileW keeps what the old file has (ACL, attributes, streams).
    result.way = ReplaceWay::kRename;
    return result;
  }
  result.error = EEXIST;
  return result;
}

int WindowsFileSystem::WriteOut(FileHandle handle) {
  HANDLE h = HandleOf(handle);
  if (h == nullptr) return EBADF;
  return FlushFileBuffers(h) ? 0 : LastError();
}

ReplaceResult WindowsFileSystem::Replace(FileHandle handle) {
  Open* open = Find(handle);
  if (open == nullptr || open->temporary.empty()) return {EBADF, ReplaceLeft::kOldFile};
  const std::wstring from = open->temporary;
  const std::wstring to = open->target;
  // ReplaceFileW opens the new file itself, with no sharing: this handle goes first.
  CloseHandle(open->handle);
  *open = {};
  const auto give_up = [&from](int error) {
    DeleteFileW(from.c_str());
    return ReplaceResult{error, ReplaceLeft::kOldFile};
  };
  if (const DWORD attributes = GetFileAttributesW(to.c_str());
      attributes != INVALID_FILE_ATTRIBUTES) {
    // A program that holds the target open without letting it be deleted keeps it from being
    // replaced: known before ReplaceFileW starts (which can leave a file of its own behind).
    HANDLE probe =
        CreateFileW(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
      return give_up(GetLastError() == ERROR_SHARING_VIOLATION ? EBUSY : LastError());
    }
    CloseHandle(probe);
    // The old file's attributes go to the new one first: not every ReplaceFileW carries them
    // over (Wine's does not). A read-only target was refused before it came to this.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if ((attributes & kKept) != 0) SetFileAttributesW(from.c_str(), attributes & kKept);
    if (ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
      return {0, ReplaceLeft::kOldFile};
    }
    const DWORD code = GetLastError();
    // Held open by another program that does not let it be replaced (a BBS serving it).
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_UNABLE_TO_REMOVE_REPLACED ||
        code == ERROR_LOCK_VIOLATION || code == ERROR_USER_MAPPED_FILE) {
      return give_up(EBUSY);
    }
    return give_up(ErrorNumberOfWin32(code));
  }
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return give_up(GetLastError() == ERROR_SHARING_VIOLATION ? EBUSY : LastError());
  }
  return {0, ReplaceLeft::kOldFile};
}

void WindowsFileSystem::Discard(FileHandle handle) {
  Open* open = Find(handle);
  if (open == nullptr) return;
  CloseHandle(open->handle);
  if (!open->temporary.empty()) DeleteFileW(open->temporary.c_str());
  *open = {};
}

}  // namespace dyelist
