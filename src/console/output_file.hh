#pragma once
// An output file on the file system: a text channel without a line width, written in
// 512-byte blocks.

#include <array>
#include <cstdint>
#include <cstring>

#include "console/open_file.hh"
#include "console/text_channel.hh"

namespace dyelist {

class OutputFile final : public TextChannel, public OpenFile {
 public:
  static constexpr std::size_t kBlockSize = 512;

  OutputFile(FileSystem& fs, FileHandle handle, const FileIdentity& identity, int statement,
             const StopRequest& stop)
      : OpenFile(fs, handle, identity, statement, stop) {}

  int Column() const override;
  int LineWidth() const override { return 0; }

  std::optional<DeviceError> Finish() override;
  bool IsOutput() const override { return true; }

 protected:
  void Write(std::string_view text) override {
    // Most texts fit in the block as it is: one copy and nothing else.
    if (fill_ + text.size() < kBlockSize && IsOpen()) {
      std::memcpy(block_.data() + fill_, text.data(), text.size());
      fill_ += text.size();
      return;
    }
    WriteAcrossBlocks(text);
  }
  void LineEnd() override;

 private:
  // Writes out the pending block. Bytes the system has taken leave the block at once, so that
  // whatever interrupts the transfer, no byte is written twice or lost from the block. EINTR
  // when a stop request interrupted it.
  int WriteBlock();
  void WriteAcrossBlocks(std::string_view text);
  // Brings the running column up to date with the bytes of the block not counted yet. Counting
  // waits until someone asks or the block goes out: most texts end in a line end, which makes
  // the count needless.
  void CountPending() const;

  std::array<std::uint8_t, kBlockSize> block_{};
  std::size_t fill_ = 0;
  mutable int column_ = 1;  // the running column after block_[0, counted_)
  mutable std::size_t counted_ = 0;
};

}  // namespace dyelist
