#pragma once
// An open text file being read line by line.

#include <cstddef>
#include <string>
#include <string_view>

#include "console/fast_path.hh"

namespace dyelist {

class InputFile {
 public:
  virtual ~InputFile() = default;

  // The next line without its line end; ends the run with "Input past end of file" (a
  // DeviceError) when no byte is left.
  std::string ReadFileLine() {
    std::string line;
    ReadFileLineInto(line);
    return line;
  }

  // ReadFileLine into `line`, whose storage is reused: a long directory is read without an
  // allocation per line.
  virtual void ReadFileLineInto(std::string& line) = 0;

  // ReadFileLine without a copy where the file can help it: the line where it lies in the file's
  // own buffer, or else in `spare`, whose storage is reused. The view stays valid until the next
  // ReadFileLine... call on this file or a change of `spare`; AtEndOfFile leaves it be. A view
  // into the file's buffer has kReadableAfterLine bytes after it that may be read (they hold
  // anything), so that a caller may copy the line in whole chunks.
  static constexpr std::size_t kReadableAfterLine = fast_path::kReadableAfterLine;
  virtual std::string_view ReadFileLineInPlace(std::string& spare) {
    ReadFileLineInto(spare);
    return spare;
  }

  // True when no further byte can be read.
  virtual bool AtEndOfFile() = 0;
};

}  // namespace dyelist
