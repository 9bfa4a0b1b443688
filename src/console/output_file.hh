#pragma once
// An output file on the file system: a text channel without a line width, written in
// 512-byte blocks.

#include <array>
#include <cstdint>
#include <cstring>

#include "console/fast_path.hh"
#include "console/open_file.hh"
#include "console/text_channel.hh"

namespace dyelist {

class OutputFile final : public TextChannel, public OpenFile {
 public:
  static constexpr std::size_t kBlockSize = fast_path::kBlockSize;
  // The room after the block for the rest of a line built in place: any line shorter than this
  // is built whole before the block goes out. A row of the web page at its longest fits.
  static constexpr std::size_t kLineRoom = fast_path::kLineRoom;

  OutputFile(FileSystem& fs, FileHandle handle, const FileIdentity& identity, int statement,
             const StopRequest& stop)
      : OpenFile(fs, handle, identity, statement, stop) {}

  int Column() const override;
  int LineWidth() const override { return 0; }

  // The rest of the block and the room after it, when they hold `size` bytes and a line end.
  char* LineRoom(std::size_t size) override {
    if (size + 2 > kBlockSize + kLineRoom - fill_ || !IsOpen()) return nullptr;
    return reinterpret_cast<char*>(buffer_.data()) + fill_;
  }
  void PutLineInRoom(std::size_t size) override {
    const std::size_t end = fill_ + size;
    if (end + 2 >= kBlockSize) {
      PutLineThatFillsTheBlock(size);
      return;
    }
    std::memcpy(buffer_.data() + end, "\r\n", 2);
    fill_ = end + 2;
    column_ = 1;
    counted_ = end + 2;
  }
  void PutTextInRoom(std::size_t size) override {
    const std::size_t end = fill_ + size;
    if (end >= kBlockSize) {
      PutTextThatFillsTheBlock(size);
      return;
    }
    fill_ = end;  // counted when the column is asked for or the block goes out
  }

  void DropColumn() override { column_dropped_ = true; }

  std::optional<DeviceError> Finish() override;
  bool IsOutput() const override { return true; }

 protected:
  void Write(std::string_view text) override {
    // Most texts fit in the block as it is: one copy and nothing else.
    if (fill_ + text.size() < kBlockSize && IsOpen()) {
      std::memcpy(buffer_.data() + fill_, text.data(), text.size());
      fill_ += text.size();
      return;
    }
    WriteAcrossBlocks(text);
  }
  void LineEnd() override;

 private:
  // Writes out the first `count` bytes pending, a block or the last part of one. Bytes the
  // system has taken leave the buffer at once, so that whatever interrupts the transfer, no byte
  // is written twice or lost from it. EINTR when a stop request interrupted it and it could not
  // be finished.
  int WriteBlock(std::size_t count);
  // Writes out the full block while the run goes on: a stop request that interrupts it ends the
  // run, any other failure too.
  void WriteFullBlock();
  void WriteAcrossBlocks(std::string_view text);
  void PutLineThatFillsTheBlock(std::size_t size);
  void PutTextThatFillsTheBlock(std::size_t size);
  // Writes out the full blocks of a line or text put in the room that filled one.
  void WriteFilledBlocks();
  // Brings the running column up to date with the bytes of the block not counted yet. Counting
  // waits until someone asks or the block goes out: most texts end in a line end, which makes
  // the count needless.
  void CountPending() const;

  // How often a block that a stop interrupted is tried again.
  static constexpr int kStoppedTries = 3;
  // Bytes after the room that moving the rest down after a block may read.
  static constexpr std::size_t kMoveSlack = fast_path::kOutputMoveSlack;
  // The block being filled, and after it the room for the rest of a line built in place. Less
  // than a block is pending between calls.
  std::array<std::uint8_t, kBlockSize + kLineRoom + kMoveSlack> buffer_{};
  std::size_t fill_ = 0;
  bool interrupted_by_stop_ = false;  // a stop request interrupted a block's write
  bool column_dropped_ = false;       // the column is not counted
  mutable int column_ = 1;            // the running column after buffer_[0, counted_)
  mutable std::size_t counted_ = 0;
};

}  // namespace dyelist
