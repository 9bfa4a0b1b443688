#include "console/output_file.hh"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "console/byte_scan.hh"

namespace dyelist {

int OutputFile::Column() const {
  if (column_dropped_) return 0;
  CountPending();
  return column_;
}

void OutputFile::WriteAcrossBlocks(std::string_view text) {
  if (!IsOpen()) return;  // failed already, and reported
  // A stop request is acted on before a text that fills a block, never in the middle of one, so
  // that the completed file ends with whole texts.
  if (fill_ + text.size() >= kBlockSize) stop().ThrowIfRequested();
  while (!text.empty()) {
    const std::size_t n = std::min(text.size(), kBlockSize - fill_);
    std::memcpy(buffer_.data() + fill_, text.data(), n);
    fill_ += n;
    text.remove_prefix(n);
    if (fill_ == kBlockSize) {
      CountPending();
      WriteFullBlock();
      counted_ = 0;
    }
  }
  // A stop that interrupted one of the blocks is acted on now that the text is whole.
  if (interrupted_by_stop_) stop().ThrowIfRequested();
}

void OutputFile::PutLineThatFillsTheBlock(std::size_t size) {
  // As for a text written across blocks, a stop request is acted on before the line that fills
  // the block, so that the completed file ends with whole lines.
  stop().ThrowIfRequested();
  buffer_[fill_ + size] = '\r';
  buffer_[fill_ + size + 1] = '\n';
  fill_ += size + 2;
  column_ = 1;
  WriteFilledBlocks();
}

void OutputFile::PutTextThatFillsTheBlock(std::size_t size) {
  stop().ThrowIfRequested();  // before the text, as for a line
  fill_ += size;
  CountPending();  // the bytes leave the buffer with the blocks
  WriteFilledBlocks();
}

void OutputFile::WriteFilledBlocks() {
  while (fill_ >= kBlockSize) WriteFullBlock();
  counted_ = fill_;
  // A stop that interrupted one of the blocks is acted on now that the text is whole.
  if (interrupted_by_stop_) stop().ThrowIfRequested();
}

void OutputFile::LineEnd() {
  Write("\r\n");
  column_ = 1;
  counted_ = fill_;
}

void OutputFile::CountPending() const {
  // A CR starts the column again; after the last one, every byte from 32 up counts.
  const std::uint8_t* p = buffer_.data() + counted_;
  const std::uint8_t* end = buffer_.data() + fill_;
  counted_ = fill_;
  if (p == end || column_dropped_) return;
  if (const std::uint8_t* last_cr = LastCarriageReturn(p, static_cast<std::size_t>(end - p));
      last_cr != nullptr) {
    column_ = 1;
    p = last_cr + 1;
  }
  const auto size = static_cast<std::size_t>(end - p);
  const auto counted = static_cast<long>(size - CountControlBytes(p, size));
  column_ = static_cast<int>(std::min<long>(column_ + counted, INT_MAX));
}

void OutputFile::WriteFullBlock() {
  if (const int error = WriteBlock(kBlockSize); error != 0) {
    if (error == EINTR) stop().ThrowIfRequested();
    FailTransfer(error);
  }
}

int OutputFile::WriteBlock(std::size_t count) {
  // A stop that interrupts a write (a slow reader held the block up) does not end it there: the
  // text that the block belongs to has been taken whole, and the file must end with it, so the
  // write goes on, a few more tries, which a stopping host limits in time. If the block still
  // does not go, the stop is what ended it.
  int stopped_tries = 0;
  while (count > 0) {
    const TransferResult put = fs().Write(handle(), std::span(buffer_.data(), count));
    if (put.error == EINTR) {
      // A signal on the way is no failure, but one that asks the run to end must end a write
      // that a reader never takes (a pipe nobody reads) instead of retrying it for ever.
      if (stop().Requested()) {
        interrupted_by_stop_ = true;
        if (++stopped_tries > kStoppedTries) return EINTR;
      }
      continue;
    }
    if (put.error != 0) return stopped_tries > 0 ? EINTR : put.error;
    if (put.count == 0) return ENOSPC;  // the system took nothing: no room left
    MoveDown(buffer_.data(), buffer_.data() + put.count, fill_ - put.count);
    fill_ -= put.count;
    count -= put.count;
  }
  return 0;
}

std::optional<DeviceError> OutputFile::Finish() {
  if (!IsOpen()) return std::nullopt;
  const int write_error = WriteBlock(fill_);
  fill_ = 0;
  counted_ = 0;
  const int close_error = CloseHandle();
  const int error = write_error != 0 ? write_error : close_error;
  if (error != 0) return TransferError(error);
  return std::nullopt;
}

}  // namespace dyelist
