#include "console/output_file.hh"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "console/interrupt.hh"

namespace dyelist {

void OutputFile::Write(std::string_view text) {
  if (!IsOpen()) return;  // failed already, and reported
  while (!text.empty()) {
    const std::size_t n = std::min(text.size(), kBlockSize - fill_);
    for (std::size_t i = 0; i < n; ++i) {
      const auto byte = static_cast<std::uint8_t>(text[i]);
      block_[fill_ + i] = byte;
      if (byte == '\r') {
        column_ = 1;
      } else if (byte >= ' ' && column_ < INT_MAX) {
        ++column_;
      }
    }
    fill_ += n;
    text.remove_prefix(n);
    if (fill_ == kBlockSize) {
      if (const int error = WriteBlock(/*closing=*/false); error != 0) FailTransfer(error);
    }
  }
}

int OutputFile::WriteBlock(bool closing) {
  while (fill_ > 0) {
    // A stop request is acted on between blocks, but never while the files are being closed:
    // that is where the unwinding completes them.
    if (!closing) ThrowIfStopRequested();
    const TransferResult put = fs().Write(handle(), std::span(block_.data(), fill_));
    if (put.error == EINTR) continue;
    if (put.error != 0) return put.error;
    if (put.count == 0) return ENOSPC;  // the system took nothing: no room left
    std::memmove(block_.data(), block_.data() + put.count, fill_ - put.count);
    fill_ -= put.count;
  }
  return 0;
}

std::optional<DeviceError> OutputFile::Finish() {
  if (!IsOpen()) return std::nullopt;
  const int write_error = WriteBlock(/*closing=*/true);
  fill_ = 0;
  const int close_error = CloseHandle();
  const int error = write_error != 0 ? write_error : close_error;
  if (error != 0) return TransferError(error);
  return std::nullopt;
}

}  // namespace dyelist
