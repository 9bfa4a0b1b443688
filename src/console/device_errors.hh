#pragma once
// The messages of the error report, and the one table that turns the system's error numbers
// into them.

#include <cerrno>
#include <span>
#include <string_view>

namespace dyelist {

// Conditions that not every system has an error number for: the system's own where it has one
// (Linux), else numbers no system call returns, which a host's file system reports its own
// conditions as (Windows' "drive not ready").
#ifdef ENOMEDIUM
inline constexpr int kErrorNoMedium = ENOMEDIUM;
#else
inline constexpr int kErrorNoMedium = 0x10001;
#endif
#ifdef EMEDIUMTYPE
inline constexpr int kErrorUnknownMedium = EMEDIUMTYPE;
#else
inline constexpr int kErrorUnknownMedium = 0x10002;
#endif
#ifdef EDQUOT
inline constexpr int kErrorQuotaExceeded = EDQUOT;
#else
inline constexpr int kErrorQuotaExceeded = 0x10003;
#endif

// What was being done when the system refused.
enum class DeviceUse : unsigned {
  kOpenInput = 1U << 0,
  kOpenOutput = 1U << 1,
  kDiskTransfer = 1U << 2,  // reading, writing or closing an open file
  kPrinter = 1U << 3,
  kSync = 1U << 4,  // writing out the disk buffers
};

// Messages that no error number stands for.
inline constexpr std::string_view kFileAlreadyOpen = "File already open";
inline constexpr std::string_view kBadFileNameOrNumber = "Bad file name or number";
inline constexpr std::string_view kInputPastEndOfFile = "Input past end of file";

// The report's message for error number `error` met while doing `use`.
std::string_view DeviceErrorMessage(int error, DeviceUse use);

// One row of the table: an error number, the uses it applies to (a set of DeviceUse bits) and
// its message. Rows are searched in order; the first that matches wins.
struct DeviceErrorRow {
  int error;
  unsigned uses;
  std::string_view message;
};

std::span<const DeviceErrorRow> DeviceErrorTable();

// The message for an error number that no row names: "Path/File access error" when opening a
// file, "Device I/O error" otherwise.
std::string_view FallbackMessage(DeviceUse use);

}  // namespace dyelist
