#pragma once
// An input file on the file system, read in 512-byte blocks and delivered line by line.

#include <array>
#include <cstdint>
#include <string>

#include "console/input_file.hh"
#include "console/open_file.hh"

namespace dyelist {

class DiskInputFile final : public InputFile, public OpenFile {
 public:
  static constexpr std::size_t kBlockSize = 512;

  DiskInputFile(FileSystem& fs, FileHandle handle, const FileIdentity& identity, int statement,
                const StopRequest& stop)
      : OpenFile(fs, handle, identity, statement, stop) {}

  // A CR ends a line (an LF right after it belongs to that line end); an LF is part of the line,
  // and so is a CR right after it; NUL bytes are dropped; a Ctrl-Z ends the data for good.
  void ReadFileLineInto(std::string& line) override;
  bool AtEndOfFile() override;

  std::optional<DeviceError> Finish() override;
  bool IsOutput() const override { return false; }

 private:
  // The next byte without taking it, or nothing when the data has ended.
  std::optional<std::uint8_t> Peek();
  // Reads the next block; false at the physical end of the file.
  bool FillBlock();

  std::array<std::uint8_t, kBlockSize> block_{};
  std::size_t fill_ = 0;
  std::size_t position_ = 0;
  bool ended_ = false;
};

}  // namespace dyelist
