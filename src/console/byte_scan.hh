#pragma once
// Passing over plain text many bytes at a time: the file channels look for a few control bytes
// in long runs of text that has none.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define DYELIST_MARK_BYTES_AVX2 1
#endif

#include "console/fast_path.hh"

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

// Moves the `count` bytes at `from` down to `to`, fast_path::kMoveStep bytes at a time: a short,
// varying length costs the library's move more. The moves may read up to kMoveStep - 1 bytes
// past the bytes and write as far past their new place, which must end before `from`, counted
// in whole moves.
inline void MoveDownInSteps(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  constexpr std::size_t kStep = fast_path::kMoveStep;
  for (std::size_t done = 0; done < count; done += kStep) {
    std::memcpy(to + done, from + done, kStep);
  }
}

// Whether MoveDownInSteps may move `count` bytes from `from` to `to`.
constexpr bool FitsStepsDown(std::size_t to, std::size_t from, std::size_t count) {
  constexpr std::size_t kStep = fast_path::kMoveStep;
  return to + (count + kStep - 1) / kStep * kStep <= from;
}

// Moves the `count` bytes at `from` down to `to`: in steps where they fit, else by the library's
// move. Up to fast_path::kMoveStep - 1 bytes past the bytes may be read.
inline void MoveDown(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  if (FitsStepsDown(0, static_cast<std::size_t>(from - to), count)) {
    MoveDownInSteps(to, from, count);
  } else {
    std::memmove(to, from, count);
  }
}

// Four byte values looked for at once.
struct FourBytes {
  std::uint8_t a, b, c, d;
};

#if defined(DYELIST_MARK_BYTES_AVX2)
// MarkBytes for whole words, 32 bytes at a time, on a processor that has AVX2.
__attribute__((target("avx2"))) inline void MarkWordsAvx2(const std::uint8_t* bytes,
                                                          std::size_t words, FourBytes values,
                                                          std::uint64_t* marks) {
  const __m256i a = _mm256_set1_epi8(static_cast<char>(values.a));
  const __m256i b = _mm256_set1_epi8(static_cast<char>(values.b));
  const __m256i c = _mm256_set1_epi8(static_cast<char>(values.c));
  const __m256i d = _mm256_set1_epi8(static_cast<char>(values.d));
  for (std::size_t w = 0; w < words; ++w) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 64 * w));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 64 * w + 32));
    const __m256i low_hit =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(low, a), _mm256_cmpeq_epi8(low, b)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(low, c), _mm256_cmpeq_epi8(low, d)));
    const __m256i high_hit =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(high, a), _mm256_cmpeq_epi8(high, b)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(high, c), _mm256_cmpeq_epi8(high, d)));
    marks[w] =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(low_hit)) |
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high_hit)))
            << 32;
  }
}

inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

#if defined(DYELIST_MARK_BYTES_AVX2)
// How many of the first count / 32 * 32 bytes at `bytes` are below 32, 32 at a time, on a
// processor that has AVX2.
__attribute__((target("avx2"))) inline std::size_t CountControlBytesAvx2(const std::uint8_t* bytes,
                                                                         std::size_t count) {
  std::size_t below = 0;
  std::size_t i = 0;
  while (count - i >= 32) {
    // Each byte of `tally` counts its lane's control bytes, up to 255 of them.
    __m256i tally = _mm256_setzero_si256();
    for (int round = 0; round < 255 && count - i >= 32; ++round, i += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
      tally = _mm256_sub_epi8(tally,
                              _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(' ' - 1)), v));
    }
    const __m256i sums = _mm256_sad_epu8(tally, _mm256_setzero_si256());
    below += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
  }
  return below;
}
#endif

// How many of the `count` bytes at `bytes` are below 32 (control codes). `widest` false keeps to
// 16 bytes at a time, as on a processor without AVX2.
inline std::size_t CountControlBytes(const std::uint8_t* bytes, std::size_t count,
                                     bool widest = true) {
  std::size_t below = 0;
  std::size_t i = 0;
#if defined(DYELIST_MARK_BYTES_AVX2)
  if (widest && count >= 32 && HasAvx2()) {
    below = CountControlBytesAvx2(bytes, count);
    i = count / 32 * 32;
  }
#else
  (void)widest;
#endif
#if defined(__SSE2__)
  // Sixteen at a time: each byte of `tally` counts its lane's control bytes, up to 255 of them.
  while (count - i >= 16) {
    __m128i tally = _mm_setzero_si128();
    for (int round = 0; round < 255 && count - i >= 16; ++round, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      const __m128i control = _mm_and_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(' ')),
                                            _mm_cmpgt_epi8(v, _mm_set1_epi8(-1)));
      tally = _mm_sub_epi8(tally, control);
    }
    const __m128i sums = _mm_sad_epu8(tally, _mm_setzero_si128());
    below += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; i < count; ++i) below += bytes[i] < ' ' ? 1 : 0;
  return below;
}

// The last CR among the `count` bytes at `bytes`, or nullptr: sixteen bytes at a time from the
// end back, since text whose lines end in LF alone (the web page's) has none to stop the search.
inline const std::uint8_t* LastCarriageReturn(const std::uint8_t* bytes, std::size_t count) {
#if defined(__SSE2__)
  for (; count >= 16; count -= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + count - 16));
    const auto returns =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
    if (returns != 0) return bytes + count - 16 + (31 - std::countl_zero(returns));
  }
#endif
  while (count != 0) {
    if (bytes[--count] == '\r') return bytes + count;
  }
  return nullptr;
}

// Marks where `bytes[0, count)` holds one of the four values: bit i % 64 of marks[i / 64] is set
// for such a byte i, and every other bit of the (count + 63) / 64 words is cleared. A block is
// marked once when it is read, so that finding the end of each line in it is a bit search.
// `widest` false keeps to 16 bytes at a time, as on a processor without AVX2.
inline void MarkBytes(const std::uint8_t* bytes, std::size_t count, FourBytes values,
                      std::uint64_t* marks, bool widest = true) {
  const auto one = [&](std::size_t at) -> std::uint64_t {
    const std::uint8_t byte = bytes[at];
    return byte == values.a || byte == values.b || byte == values.c || byte == values.d;
  };
  std::size_t i = 0;
#if defined(DYELIST_MARK_BYTES_AVX2)
  if (widest && HasAvx2()) {
    MarkWordsAvx2(bytes, count / 64, values, marks);
    i = count / 64 * 64;
  }
#endif
#if defined(__SSE2__)
  const __m128i a = _mm_set1_epi8(static_cast<char>(values.a));
  const __m128i b = _mm_set1_epi8(static_cast<char>(values.b));
  const __m128i c = _mm_set1_epi8(static_cast<char>(values.c));
  const __m128i d = _mm_set1_epi8(static_cast<char>(values.d));
  const auto sixteen = [&](std::size_t at) -> std::uint64_t {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, c), _mm_cmpeq_epi8(v, d)));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  };
  for (; i + 64 <= count; i += 64) {
    marks[i / 64] =
        sixteen(i) | sixteen(i + 16) << 16 | sixteen(i + 32) << 32 | sixteen(i + 48) << 48;
  }
#else
  (void)widest;
  const auto sixteen = [&](std::size_t at) {
    std::uint64_t bits = 0;
    for (std::size_t k = 0; k < 16; ++k) bits |= one(at + k) << k;
    return bits;
  };
#endif
  // A short read leaves a part of 64: sixteen at a time while they last, then byte by byte.
  for (; i < count; i += 64) {
    std::uint64_t word = 0;
    std::size_t k = 0;
    for (; k < 64 && i + k + 16 <= count; k += 16) word |= sixteen(i + k) << k;
    for (; k < 64 && i + k < count; ++k) word |= one(i + k) << k;
    marks[i / 64] = word;
  }
}

// The first marked position from `from` on, or a position at or past `end` when there is none
// before `end`; `marks` as MarkBytes left them for a count of at least `end` (marks past it do
// not count), with two words after the one that holds `end` that may be read.
inline std::size_t NextMarked(const std::uint64_t* marks, std::size_t from, std::size_t end) {
  // A line mostly ends in the word it starts in or the next. Both are looked at without a
  // branch, which would go wrong about as often as it goes right.
  std::size_t word = from / 64;
  const std::uint64_t first = marks[word] & (~std::uint64_t{0} << (from % 64));
  const std::uint64_t second = marks[word + 1];
  const std::uint64_t in_second = std::uint64_t{0} - static_cast<std::uint64_t>(first == 0);
  const std::uint64_t bits = first | (second & in_second);
  if (bits != 0) [[likely]] {
    return word * 64 + (in_second & 64) + static_cast<std::size_t>(std::countr_zero(bits));
  }
  for (word += 2; word * 64 < end; ++word) {
    if (marks[word] != 0)
      return word * 64 + static_cast<std::size_t>(std::countr_zero(marks[word]));
  }
  return end;
}

}  // namespace dyelist
