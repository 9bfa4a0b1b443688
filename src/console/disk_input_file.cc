#include "console/disk_input_file.hh"

#include <cerrno>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/byte_scan.hh"
#include "console/device_errors.hh"

namespace dyelist {
namespace {

constexpr std::uint8_t kNul = 0;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kCtrlZ = 26;

// The bytes that are not simply part of a line.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (std::uint8_t b : {kNul, kLf, kCr, kCtrlZ}) special[b] = true;
  return special;
}();

// Every special byte is below this one, and text rarely is.
constexpr std::uint64_t kBelowSpecialLimit = kCtrlZ + 1;

// The first special byte in [begin, end), or end.
const std::uint8_t* FindSpecial(const std::uint8_t* begin, const std::uint8_t* end) {
  const std::uint8_t* p = begin;
#if defined(__SSE2__)
  // Sixteen bytes at a time: every special byte is below 27, and text rarely is, so the scan
  // looks for such bytes and checks only those it finds.
  const __m128i below_limit = _mm_set1_epi8(static_cast<char>(kCtrlZ));
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, below_limit), v)));
    while (mask != 0) {
      const std::uint8_t* hit = p + __builtin_ctz(mask);
      if (kSpecial[*hit]) return hit;
      mask &= mask - 1;
    }
    p += 16;
  }
#endif
  while (end - p >= 8 && !HasByteBelow(LoadWord(p), kBelowSpecialLimit)) p += 8;
  while (p < end && !kSpecial[*p]) ++p;
  return p;
}

}  // namespace

bool DiskInputFile::FillBlock() {
  if (!IsOpen()) {
    ended_ = true;
    return false;
  }
  for (;;) {
    stop().ThrowIfRequested();
    const TransferResult got = fs().Read(handle(), block_);
    if (got.error == EINTR) continue;
    if (got.error != 0) FailTransfer(got.error);
    position_ = 0;
    fill_ = got.count;
    if (fill_ == 0) ended_ = true;
    return fill_ > 0;
  }
}

std::optional<std::uint8_t> DiskInputFile::Peek() {
  if (ended_) return std::nullopt;
  if (position_ == fill_ && !FillBlock()) return std::nullopt;
  const std::uint8_t byte = block_[position_];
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
  // The common case first: the whole line and its CR LF lie in the block.
  if (!ended_ && position_ < fill_) {
    const std::uint8_t* begin = block_.data() + position_;
    const std::uint8_t* end = block_.data() + fill_;
    const std::uint8_t* special = FindSpecial(begin, end);
    if (special + 1 < end && special[0] == kCr && special[1] == kLf) {
      line.assign(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(special - begin));
      position_ = static_cast<std::size_t>(special + 2 - block_.data());
      return;
    }
  }
  if (!Peek()) Fail(kInputPastEndOfFile);
  line.clear();
  bool after_lf = false;  // the previous byte was an LF of the line
  for (;;) {
    if (position_ == fill_ && !FillBlock()) return;
    // Take the plain bytes of the block in one run.
    const std::size_t run_end = static_cast<std::size_t>(
        FindSpecial(block_.data() + position_, block_.data() + fill_) - block_.data());
    if (run_end > position_) {
      line.append(reinterpret_cast<const char*>(block_.data() + position_), run_end - position_);
      after_lf = false;
      position_ = run_end;
      continue;
    }
    const std::uint8_t byte = block_[position_];
    switch (byte) {
      case kCtrlZ:
        ended_ = true;
        return;
      case kNul:
        ++position_;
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
        if (Peek() == kLf) ++position_;
        return;
    }
  }
}

std::optional<DeviceError> DiskInputFile::Finish() {
  ended_ = true;
  const int error = CloseHandle();
  if (error != 0) return TransferError(error);
  return std::nullopt;
}

}  // namespace dyelist
