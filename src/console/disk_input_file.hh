#pragma once
// An input file on the file system, read in 512-byte blocks and delivered line by line.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/byte_scan.hh"
#include "console/control_bytes.hh"
#include "console/input_file.hh"
#include "console/open_file.hh"

namespace dyelist {

class DiskInputFile final : public InputFile, public OpenFile {
 public:
  static constexpr std::size_t kBlockSize = fast_path::kBlockSize;

  DiskInputFile(FileSystem& fs, FileHandle handle, const FileIdentity& identity, int statement,
                const StopRequest& stop)
      : OpenFile(fs, handle, identity, statement, stop) {}

  // A CR ends a line (an LF right after it belongs to that line end); an LF is part of the line,
  // and so is a CR right after it; NUL bytes are dropped; a Ctrl-Z ends the data for good.
  void ReadFileLineInto(std::string& line) override;
  // A line of plain text whose line end and the byte after it are in the buffer is given where it
  // lies (one that runs on into the next block is first carried in front of it); any other (one
  // longer than a block, one with a NUL or an LF, the last) is put together in `spare`.
  // Inlined where a caller knows the file's type: a call per line costs about as much as the line.
  __attribute__((always_inline)) std::string_view ReadFileLineInPlace(std::string& spare) override {
    if (const std::optional<std::string_view> whole = TakeLineInBlock()) return *whole;
    ReadLineAcrossBlocks(spare);
    return spare;
  }
  bool AtEndOfFile() override;

  std::optional<DeviceError> Finish() override;
  bool IsOutput() const override { return false; }

 private:
  // Room in front of the block for the start of a line carried over from the block before.
  static constexpr std::size_t kCarryRoom = fast_path::kCarryRoom;

  // The next line when it ends with a CR in the buffer and a byte of the buffer follows its line
  // end (so that looking at that byte never reads the next block over the line); the line is
  // then taken. The start of a line of plain text that runs on into the next block is carried
  // over in front of it first.
  __attribute__((always_inline)) std::optional<std::string_view> TakeLineInBlock() {
    if (ended_) return std::nullopt;
    const std::size_t end = NextMarked(special_.data(), position_, fill_);
    // Two bytes after the end are in the buffer: the line end, whatever it is, is too.
    if (end + 2 >= fill_) [[unlikely]] {
      return TakeLineNearBlockEnd(end);
    }
    return TakeLineEndingAt(end);
  }
  // TakeLineInBlock for a line that ends at `end`, near the end of the buffer or past it.
  std::optional<std::string_view> TakeLineNearBlockEnd(std::size_t end);
  // Takes the line that ends at `end` when it ends with a CR and its line end is not the last of
  // the buffer.
  __attribute__((always_inline)) std::optional<std::string_view> TakeLineEndingAt(std::size_t end) {
    if (buffer_[end] != kCr) return std::nullopt;
    const std::size_t next = end + (buffer_[end + 1] == kLf ? 2 : 1);
    if (next == fill_) return std::nullopt;
    const std::string_view line(reinterpret_cast<const char*>(buffer_.data() + position_),
                                end - position_);
    position_ = next;
    return line;
  }
  // When the rest of the block, the start of a line that runs on into the next block (no special
  // byte in it but perhaps the last), fits the room in front of the block, moves it there and
  // reads the next block after it; false when it does not, or the file has no more.
  bool CarryOver();
  // Puts together a line that runs across blocks or holds bytes that are not simply text.
  void ReadLineAcrossBlocks(std::string& line);
  // The next byte without taking it, or nothing when the data has ended.
  std::optional<std::uint8_t> Peek();
  // Reads the next block into the block area; false at the physical end of the file.
  bool FillBlock();
  // Reads a block after the room in front and marks its special bytes; the number of bytes read.
  std::size_t ReadBlock();

  static constexpr std::uint8_t kLf = chr::kLf;
  static constexpr std::uint8_t kCr = chr::kCr;

  // The room for a carried line, the block, and bytes that a line's reader may read past it.
  std::array<std::uint8_t, kCarryRoom + kBlockSize + kReadableAfterLine> buffer_{};
  // Where the buffer holds a byte that ends or changes a line (NUL, LF, CR, Ctrl-Z), and two
  // words more for NextMarked.
  std::array<std::uint64_t, (kCarryRoom + kBlockSize) / 64 + 2> special_{};
  std::size_t fill_ = kCarryRoom;  // the end of the data in the buffer
  std::size_t position_ = kCarryRoom;
  bool ended_ = false;
  bool physical_end_ = false;  // a read found no more bytes
};

}  // namespace dyelist
