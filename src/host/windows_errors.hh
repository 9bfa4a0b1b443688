#pragma once
// Windows' error codes as the console's error numbers, so that a failing call reports the same
// message as on Linux.

#include <cstdint>
#include <span>

namespace dyelist {

// The console's error number for Win32 error `code` (GetLastError's). A code that no row names
// becomes a number that no row of the console's table has either, so the report falls back to
// its general message for the operation ("Path/File access error", "Device I/O error").
int ErrorNumberOfWin32(std::uint32_t code);

// The console's error number for the calling thread's last Win32 error.
int LastError();

// Every row: a Win32 code and the error number it becomes.
struct Win32ErrorRow {
  std::uint32_t code;
  int error;
};
std::span<const Win32ErrorRow> Win32ErrorTable();

// The base of the numbers that codes without a row become: kUnmappedWin32 | code.
inline constexpr int kUnmappedWin32 = 0x20000;

}  // namespace dyelist
