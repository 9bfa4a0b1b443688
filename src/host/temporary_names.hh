#pragma once
// The names of new files that are not in place yet, kept where a dying signal's handler can
// remove them: a run that a signal ends leaves no hidden file behind.

#include <string>

namespace dyelist {

// Keeps `path`; the slot to forget it by, or -1 when there is no room (the name is then only
// removed by the run itself, or by a later run: see PosixFileSystem).
int KeepTemporaryName(const std::string& path);
void ForgetTemporaryName(int slot);

// Removes every name kept. Safe to call from a signal handler.
void RemoveTemporaryNames();

}  // namespace dyelist
