#pragma once
// Passing over plain text eight bytes at a time: the file channels look for a few control bytes
// in long runs of text that has none.

#include <cstdint>
#include <cstring>

namespace dyelist {

// True when one of the eight bytes of `word` is below `limit` (at most 128).
constexpr bool HasByteBelow(std::uint64_t word, std::uint64_t limit) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  return ((word - kOnes * limit) & ~word & kHighBits) != 0;
}

// The eight bytes at `p` as one word.
inline std::uint64_t LoadWord(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

}  // namespace dyelist
