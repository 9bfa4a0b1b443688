/*
 * Reads a file block by block and cuts it into lines, on two paths that share position_, fill_ and
 * the marks in special_. The quick path hands out a view into the buffer, good only until a later
 * read refills it; a line cut off by the block's end is first moved in front of the next block if
 * it fits. What that path declines, without having taken a byte, ReadLineAcrossBlocks builds in a
 * string. Once ended_ is set, no more data is delivered.
 */
#include "console/disk_input_file.hh"

#include <algorithm>
#include <cerrno>

#include "console/control_bytes.hh"
#include "console/device_errors.hh"

namespace dyelist {
namespace {

using chr::kCtrlZ;
using chr::kNul;

}  // namespace

std::size_t DiskInputFile::ReadBlock() {
  for (;;) {
    stop().ThrowIfRequested();
    const TransferResult got =
        fs().Read(handle(), std::span(buffer_.data() + kCarryRoom, kBlockSize));
    if (got.error == EINTR) continue;
    if (got.error != 0) FailTransfer(got.error);
    fill_ = kCarryRoom + got.count;
    // Not yet the end for the caller: carried bytes may still wait in front of the empty block, so
    // ended_ is left alone.
    if (got.count == 0) physical_end_ = true;
    // The bytes that end or change a line; every other byte, a tab too, is simply part of it.
    MarkBytes(buffer_.data() + kCarryRoom, got.count, {kNul, kLf, kCr, kCtrlZ},
              special_.data() + kCarryRoom / 64);
    return got.count;
  }
}

bool DiskInputFile::FillBlock() {
  if (!IsOpen() || physical_end_) {
    ended_ = true;
    return false;
  }
  position_ = kCarryRoom;
  if (ReadBlock() == 0) {
    ended_ = true;
    return false;
  }
  return true;
}

std::optional<std::string_view> DiskInputFile::TakeLineNearBlockEnd(std::size_t end) {
  if (end + 1 >= fill_) {
    if (!CarryOver()) return std::nullopt;
    // Carrying moved the line, so its end is searched for anew.
    end = NextMarked(special_.data(), position_, fill_);
    if (end + 1 >= fill_) return std::nullopt;
  }
  return TakeLineEndingAt(end);
}

bool DiskInputFile::CarryOver() {
  const std::size_t rest = fill_ - position_;
  if (rest > kCarryRoom || physical_end_ || !IsOpen()) return false;
  // The rest holds no special byte but perhaps its last (a CR whose LF may follow): its marks
  // move with it.
  const std::size_t last = fill_ - 1;
  const bool last_marked = rest > 0 && (special_[last / 64] >> (last % 64) & 1) != 0;
  // The rest must end right where the block begins, so that the line reads on without a gap: 24
  // bytes go to 488-511, and a CR at their end lands on 511, bit 63 of word 7.
  const std::size_t start = kCarryRoom - rest;
  MoveDown(buffer_.data() + start, buffer_.data() + position_, rest);
  position_ = start;
  for (std::size_t word = start / 64; word < kCarryRoom / 64; ++word) special_[word] = 0;
  if (last_marked) special_[kCarryRoom / 64 - 1] |= std::uint64_t{1} << 63;
  ReadBlock();
  return true;
}

std::optional<std::uint8_t> DiskInputFile::Peek() {
  if (ended_) return std::nullopt;
  if (position_ == fill_ && !FillBlock()) return std::nullopt;
  const std::uint8_t byte = buffer_[position_];
  if (byte == kCtrlZ) {
    ended_ = true;
    return std::nullopt;
  }
  return byte;
}

bool DiskInputFile::AtEndOfFile() {
  return !Peek().has_value();
}

void DiskInputFile::ReadFileLineInto(std::string& line) {
  if (const std::optional<std::string_view> whole = TakeLineInBlock()) {
    line.assign(*whole);
    return;
  }
  ReadLineAcrossBlocks(line);
}

void DiskInputFile::ReadLineAcrossBlocks(std::string& line) {
  if (!Peek()) Fail(kInputPastEndOfFile);
  line.clear();
  bool after_lf = false;  // the previous byte was an LF of the line
  for (;;) {
    if (position_ == fill_ && !FillBlock()) return;
    // Take the plain bytes of the block in one run.
    const std::size_t run_end = std::min(NextMarked(special_.data(), position_, fill_), fill_);
    if (run_end > position_) {
      line.append(reinterpret_cast<const char*>(buffer_.data() + position_), run_end - position_);
      after_lf = false;
      position_ = run_end;
      continue;
    }
    const std::uint8_t byte = buffer_[position_];
    switch (byte) {
      case kCtrlZ:
        ended_ = true;
        return;
      case kNul:
        ++position_;
        // LF, CR stays in the line, but LF, NUL, CR ends it, since the NUL clears after_lf.
        after_lf = false;
        break;
      case kLf:
        line.push_back('\n');
        ++position_;
        after_lf = true;
        break;
      default:  // kCr
        ++position_;
        if (after_lf) {
          line.push_back('\r');
          after_lf = false;
          break;
        }
        // Peek may load the next block here, so an LF at its very start still goes with this CR.
        if (Peek() == kLf) ++position_;
        return;
    }
  }
}

std::optional<DeviceError> DiskInputFile::Finish() {
  // Set before closing, so buffered bytes are no longer delivered even if the close fails.
  ended_ = true;
  const int error = CloseHandle();
  if (error != 0) return TransferError(error);
  return std::nullopt;
}

}  // namespace dyelist
