#pragma once
// A private folder for one test, removed with everything in it when the test ends.

#include <string>
#include <string_view>
#include <vector>

namespace dyelist::testing {

// The bytes of the file at `path`; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Whether a file that may not be written is refused to this process: the superuser of a POSIX
// system writes it all the same.
bool ReadOnlyIsEnforced();

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The full path of `name` inside the folder.
  std::string Path(std::string_view name) const;

  // Creates or replaces a file with `bytes`.
  void Write(std::string_view name, std::string_view bytes) const;
  // The bytes of a file; nothing when it cannot be read.
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // Takes away the right to write the file (POSIX's mode 0444, Windows' read-only attribute).
  void MakeReadOnly(std::string_view name) const;
  // The names in the folder (not below it), sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

}  // namespace dyelist::testing
