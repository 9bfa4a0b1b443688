/*
 * Turns a system error number, together with what was being done, into a message by one ordered
 * table search. Each row carries a set of use bits, so one number can read differently by use:
 * ENOSPC is "Disk full" on a disk and "Out of paper" on the printer. A number that no row covers
 * for the use gets a message picked by the use alone, so a lookup always yields text.
 */
#include "console/device_errors.hh"

#include <cerrno>

namespace dyelist {
namespace {

constexpr unsigned Bit(DeviceUse use) {
  return static_cast<unsigned>(use);
}

constexpr unsigned kInput = Bit(DeviceUse::kOpenInput);
constexpr unsigned kOutput = Bit(DeviceUse::kOpenOutput);
constexpr unsigned kOpen = kInput | kOutput;
// Sync counts as a transfer, so a failed flush of the disk buffers reads like a failed write.
constexpr unsigned kTransfer = Bit(DeviceUse::kDiskTransfer) | Bit(DeviceUse::kSync);
constexpr unsigned kDisk = kOpen | kTransfer;
constexpr unsigned kPrinter = Bit(DeviceUse::kPrinter);

// A missing directory part of a name is told apart from a missing file before this table is
// consulted: the file table turns that ENOENT into ENOTDIR.
constexpr DeviceErrorRow kRows[] = {
    {ENOENT, kInput, "File not found"},
    {ENOENT, kOutput, "Path not found"},
    {ENOTDIR, kOpen, "Path not found"},
    {ELOOP, kOpen, "Path not found"},
    {EACCES, kDisk, "Path/File access error"},
    {EPERM, kDisk, "Path/File access error"},
    {EISDIR, kDisk, "Path/File access error"},
    {ENAMETOOLONG, kOpen, "Bad file name"},
    {EINVAL, kOpen, "Bad file name"},
    {EILSEQ, kOpen, "Bad file name"},
    {EMFILE, kOpen, "Too many files"},
    {ENFILE, kOpen, "Too many files"},
    {ENOSPC, kDisk, "Disk full"},
    {kErrorQuotaExceeded, kDisk, "Disk full"},
    {EFBIG, kTransfer, "Disk full"},
    {EROFS, kDisk, "Permission denied"},
    {ETXTBSY, kDisk, "Permission denied"},
    {EBUSY, kDisk, "Permission denied"},
    {EWOULDBLOCK, kDisk, "Permission denied"},
    {kErrorNoMedium, kDisk, "Disk not ready"},
    {kErrorUnknownMedium, kDisk, "Disk-media error"},
    {EIO, kDisk, "Device I/O error"},

    {ENOENT, kPrinter, "Device unavailable"},
    {ENXIO, kPrinter, "Device unavailable"},
    {ENODEV, kPrinter, "Device unavailable"},
    {ENOTDIR, kPrinter, "Device unavailable"},
    {EISDIR, kPrinter, "Device unavailable"},
    {ETIMEDOUT, kPrinter, "Device timeout"},
    {ENOSPC, kPrinter, "Out of paper"},
    {EIO, kPrinter, "Device fault"},
    {EACCES, kPrinter, "Permission denied"},
    {EPERM, kPrinter, "Permission denied"},
    {EBUSY, kPrinter, "Permission denied"},
};

}  // namespace

std::span<const DeviceErrorRow> DeviceErrorTable() {
  return kRows;
}

std::string_view FallbackMessage(DeviceUse use) {
  // Without a default label, a compiler that checks enum switches can point out a use added
  // without a case.
  switch (use) {
    case DeviceUse::kOpenInput:
    case DeviceUse::kOpenOutput:
      return "Path/File access error";
    case DeviceUse::kDiskTransfer:
    case DeviceUse::kPrinter:
    case DeviceUse::kSync:
      break;
  }
  return "Device I/O error";
}

std::string_view DeviceErrorMessage(int error, DeviceUse use) {
  for (const DeviceErrorRow& row : kRows) {
    // Both number and use must fit: EIO at the printer passes over the disk row, whose mask 23
    // lacks bit 8, and goes on to "Device fault".
    if (row.error == error && (row.uses & Bit(use)) != 0) return row.message;
  }
  return FallbackMessage(use);
}

}  // namespace dyelist
