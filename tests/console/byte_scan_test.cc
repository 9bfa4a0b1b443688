#include "console/byte_scan.hh"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace dyelist {
namespace {

constexpr FourBytes kValues = {0, 10, 13, 26};

// Text with the four values and their neighbours (tab, 12, 14, 25, 27) here and there.
std::vector<std::uint8_t> SomeText(std::mt19937& random, std::size_t size) {
  static constexpr std::array<std::uint8_t, 12> kNear = {0,  10, 13, 26, 9,    12,
                                                         14, 25, 27, 32, 0xFF, 0x8D};
  std::vector<std::uint8_t> text(size);
  const auto density = 1 + random() % 20;
  for (std::uint8_t& byte : text) {
    byte = random() % density == 0 ? kNear[random() % kNear.size()]
                                   : static_cast<std::uint8_t>('a' + random() % 26);
  }
  return text;
}

TEST(MarkBytes, EveryWayAgreesWithAPlainLook) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    const std::size_t count = random() % 700;
    const std::size_t offset = random() % 64;  // any alignment
    const std::vector<std::uint8_t> text = SomeText(random, offset + count);
    const std::size_t words = (count + 63) / 64;
    std::vector<std::uint64_t> expected(words + 1, 0xA5A5A5A5A5A5A5A5ULL);
    for (std::size_t w = 0; w < words; ++w) expected[w] = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t byte = text[offset + i];
      if (byte == 0 || byte == 10 || byte == 13 || byte == 26) expected[i / 64] |= 1ULL << (i % 64);
    }
    for (const bool widest : {true, false}) {
      // The word after the last is left as it was.
      std::vector<std::uint64_t> marks(words + 1, 0xA5A5A5A5A5A5A5A5ULL);
      MarkBytes(text.data() + offset, count, kValues, marks.data(), widest);
      ASSERT_EQ(marks, expected) << "count " << count << ", offset " << offset
                                 << (widest ? ", widest" : ", 16 at a time");
    }
  }
}

TEST(NextMarked, FindsTheFirstMarkFromAPosition) {
  std::mt19937 random(11);
  for (int round = 0; round < 5000; ++round) {
    std::array<std::uint64_t, 12> marks{};
    const auto density = 1 + random() % 200;
    for (std::size_t i = 0; i < marks.size() * 64; ++i) {
      if (random() % density == 0) marks[i / 64] |= 1ULL << (i % 64);
    }
    const std::size_t end = random() % ((marks.size() - 2) * 64 + 1);
    const std::size_t from = random() % (end + 1);
    std::size_t first = end;
    for (std::size_t i = from; i < end; ++i) {
      if (marks[i / 64] >> (i % 64) & 1) {
        first = i;
        break;
      }
    }
    const std::size_t found = NextMarked(marks.data(), from, end);
    // A mark before the end exactly; none, or only marks past the end: any place from the end on.
    if (first < end) {
      ASSERT_EQ(found, first) << "from " << from << ", end " << end;
    } else {
      ASSERT_GE(found, end) << "from " << from << ", end " << end;
    }
  }
}

}  // namespace
}  // namespace dyelist
