#include "host/windows_errors.hh"

#include <windows.h>

#include <cerrno>

#include "console/device_errors.hh"

namespace dyelist {
namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr std::uint32_t kDiskQuotaExceeded = 1295;

// The message each leads to, on opening / on a transfer / on the printer, is the console's
// (console/device_errors.cc).
constexpr Win32ErrorRow kRows[] = {
    // "File not found" on opening for input; "Path not found" for output.
    {ERROR_FILE_NOT_FOUND, ENOENT},
    // "Path not found": the folder part, the drive, the share.
    {ERROR_PATH_NOT_FOUND, ENOTDIR},
    {ERROR_INVALID_DRIVE, ENOTDIR},
    {ERROR_BAD_NETPATH, ENOTDIR},
    {ERROR_BAD_NET_NAME, ENOTDIR},
    {ERROR_DIRECTORY, ENOTDIR},
    // "Path/File access error": a read-only file, a folder, no right to it.
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_CANT_ACCESS_FILE, EACCES},
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT, EACCES},
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, EACCES},
    // "Permission denied": another program has the file open without sharing it, or locked;
    // a write-protected disk.
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_LOCK_VIOLATION, EBUSY},
    {ERROR_USER_MAPPED_FILE, EBUSY},
    {ERROR_UNABLE_TO_REMOVE_REPLACED, EBUSY},
    {ERROR_WRITE_PROTECT, EROFS},
    // "Bad file name".
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_BAD_PATHNAME, EINVAL},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_NO_UNICODE_TRANSLATION, EILSEQ},
    // "Too many files".
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_CANNOT_MAKE, ENFILE},
    // "Disk full".
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {kDiskQuotaExceeded, kErrorQuotaExceeded},
    {ERROR_FILE_TOO_LARGE, EFBIG},
    // "Disk not ready", "Disk-media error".
    {ERROR_NOT_READY, kErrorNoMedium},
    {ERROR_NO_MEDIA_IN_DRIVE, kErrorNoMedium},
    {ERROR_NOT_DOS_DISK, kErrorUnknownMedium},
    {ERROR_WRONG_DISK, kErrorUnknownMedium},
    {ERROR_UNRECOGNIZED_MEDIA, kErrorUnknownMedium},
    {ERROR_MEDIA_CHANGED, kErrorUnknownMedium},
    // "Device I/O error" on a disk; "Device fault" on the printer.
    {ERROR_CRC, EIO},
    {ERROR_SEEK, EIO},
    {ERROR_SECTOR_NOT_FOUND, EIO},
    {ERROR_WRITE_FAULT, EIO},
    {ERROR_READ_FAULT, EIO},
    {ERROR_GEN_FAILURE, EIO},
    {ERROR_IO_DEVICE, EIO},
    // The printer: "Out of paper", "Device timeout", "Device unavailable".
    {ERROR_OUT_OF_PAPER, ENOSPC},
    {ERROR_SEM_TIMEOUT, ETIMEDOUT},
    {WAIT_TIMEOUT, ETIMEDOUT},
    {ERROR_BAD_UNIT, ENODEV},
    {ERROR_DEV_NOT_EXIST, ENODEV},
    {ERROR_DEVICE_NOT_CONNECTED, ENODEV},
    {ERROR_INVALID_PRINTER_NAME, ENODEV},
    {ERROR_PRINTER_NOT_FOUND, ENODEV},
    // A pipe whose reader has gone, as EPIPE is on Linux.
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_NO_DATA, EPIPE},
    // A transfer that a stop request cut short (CancelSynchronousIo).
    {ERROR_OPERATION_ABORTED, EINTR},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_NOT_SUPPORTED, ENOTSUP},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
};

}  // namespace

std::span<const Win32ErrorRow> Win32ErrorTable() {
  return kRows;
}

int ErrorNumberOfWin32(std::uint32_t code) {
  for (const Win32ErrorRow& row : kRows) {
    if (row.code == code) return row.error;
  }
  return kUnmappedWin32 | static_cast<int>(code & 0xFFFF);
}

int LastError() {
  return ErrorNumberOfWin32(GetLastError());
}

}  // namespace dyelist
