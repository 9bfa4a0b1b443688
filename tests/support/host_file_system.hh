#pragma once
// The file system the host has, for the tests that work on real files: POSIX's or Windows'.

#ifdef _WIN32
#include "host/windows_file_system.hh"
#else
#include "host/posix_file_system.hh"
#endif

namespace dyelist::testing {

#ifdef _WIN32
using HostFileSystem = WindowsFileSystem;
#else
using HostFileSystem = PosixFileSystem;
#endif

}  // namespace dyelist::testing
