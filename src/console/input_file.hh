#pragma once
// An open text file being read line by line.

#include <string>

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

  // True when no further byte can be read.
  virtual bool AtEndOfFile() = 0;
};

}  // namespace dyelist
