#pragma once
// In-memory stand-ins for a source file and a colour file, for testing the transformation
// without a disk.

#include <string>
#include <vector>

#include "console/input_file.hh"
#include "console/program_exit.hh"
#include "console/text_channel.hh"

namespace dyelist::testing {

// Delivers the given lines, as a file whose lines end in CR LF would.
class MemorySource : public InputFile {
 public:
  explicit MemorySource(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  void ReadFileLineInto(std::string& line) override {
    if (lines_read == lines_.size()) throw DeviceError("Input past end of file", 0);
    line = lines_[lines_read++];
  }
  bool AtEndOfFile() override { return lines_read == lines_.size(); }

  std::size_t lines_read = 0;

 private:
  std::vector<std::string> lines_;
};

// Collects the bytes written, with CR LF line ends and no line width.
class MemoryChannel : public TextChannel {
 public:
  int Column() const override { return column_; }
  int LineWidth() const override { return 0; }

  // The lines written so far, without their line ends; an unfinished last line is left out.
  std::vector<std::string> Lines() const;

  std::string bytes;
  int writes = 0;  // calls that wrote text, each followed by one line end when PutLine was used

 protected:
  void Write(std::string_view text) override {
    ++writes;
    bytes.append(text);
    // As a file counts: a CR starts the column again, every byte from 32 up takes one.
    for (char c : text) {
      if (c == '\r') {
        column_ = 1;
      } else if (static_cast<unsigned char>(c) >= 32) {
        ++column_;
      }
    }
  }
  void LineEnd() override {
    bytes.append("\r\n");
    column_ = 1;
  }

 private:
  int column_ = 1;
};

inline std::vector<std::string> MemoryChannel::Lines() const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

}  // namespace dyelist::testing
