/*
 * Checks the byte scanning and moving functions against simple loops that look at one byte or bit
 * at a time. The scanning tests draw random texts or marks, work out the answer the slow way and
 * compare; the moving test goes through every length up to 512 instead. Each generator has a fixed
 * seed and is used in a fixed order, so a failing round comes back on the next run, but an added
 * or removed draw changes all the inputs after it.
 */
#include "console/byte_scan.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace dyelist {
namespace {

// The expected marks below spell out the same four values, so the two must change together.
constexpr FourBytes kValues = {0, 10, 13, 26};

// Text with the four values and their neighbours (tab, 12, 14, 25, 27) here and there.
std::vector<std::uint8_t> SomeText(std::mt19937& random, std::size_t size) {
  // 0xFF and 0x8D have the top bit set: compared as signed bytes they would wrongly pass for
  // values below 32. 32 itself is the first value that is not a control byte.
  static constexpr std::array<std::uint8_t, 12> kNear = {0,  10, 13, 26, 9,    12,
                                                         14, 25, 27, 32, 0xFF, 0x8D};
  std::vector<std::uint8_t> text(size);
  // Drawn once per text: 1 takes every byte from kNear, 20 about one in twenty, so both crowded
  // and sparse texts occur.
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
    // Rounded up to whole words: 0 bytes need none, 64 need one, 65 need two.
    const std::size_t words = (count + 63) / 64;
    // One word more than needed keeps the filler, so a write past the end shows up in the
    // comparison.
    std::vector<std::uint64_t> expected(words + 1, 0xA5A5A5A5A5A5A5A5ULL);
    for (std::size_t w = 0; w < words; ++w) expected[w] = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t byte = text[offset + i];
      // Byte 70 is bit 6 of word 1. Bits past the last byte stay 0, and the marks must have them 0
      // too.
      if (byte == 0 || byte == 10 || byte == 13 || byte == 26) expected[i / 64] |= 1ULL << (i % 64);
    }
    for (const bool widest : {true, false}) {
      // The word after the last is left as it was.
      std::vector<std::uint64_t> marks(words + 1, 0xA5A5A5A5A5A5A5A5ULL);
      // The marks start as filler, not zero, so the call has to store whole words and cannot just
      // add bits to them.
      MarkBytes(text.data() + offset, count, kValues, marks.data(), widest);
      ASSERT_EQ(marks, expected) << "count " << count << ", offset " << offset
                                 << (widest ? ", widest" : ", 16 at a time");
    }
  }
}

TEST(CountControlBytes, EveryWayAgreesWithAPlainCount) {
  std::mt19937 random(5);
  for (int round = 0; round < 600; ++round) {
    // Past the 255 rounds that one tally holds, 16 and 32 bytes at a time, now and then.
    const std::size_t count = random() % 8 == 0 ? 4000 + random() % 6000 : random() % 700;
    // At 16 bytes a round, 255 rounds cover 4080 bytes, and at 32 they cover 8160; the long
    // counts, 4000 to 9999, fall on both sides of each limit.
    const std::size_t offset = random() % 64;
    const std::vector<std::uint8_t> text = SomeText(random, offset + count);
    const auto expected = static_cast<std::size_t>(
        std::count_if(text.begin() + static_cast<std::ptrdiff_t>(offset), text.end(),
                      [](std::uint8_t byte) { return byte < 32; }));
    for (const bool widest : {true, false}) {
      ASSERT_EQ(CountControlBytes(text.data() + offset, count, widest), expected)
          << "count " << count << ", offset " << offset << (widest ? ", widest" : ", 16 at a time");
    }
  }
}

TEST(LastCarriageReturn, FindsTheLastOrNone) {
  std::mt19937 random(8);
  for (int round = 0; round < 3000; ++round) {
    const std::size_t count = random() % 700;
    const std::size_t offset = random() % 64;
    std::vector<std::uint8_t> text = SomeText(random, offset + count);
    // About a third of the rounds lose every 13 in the text, so that the answer is null for long
    // texts as well as empty ones.
    if (random() % 3 == 0)
      std::replace(text.begin(), text.end(), std::uint8_t{13}, std::uint8_t{10});
    text.push_back(13);  // past the bytes looked at: never found
    // Taken after push_back, which may move the vector's storage and leave an earlier pointer
    // dangling.
    const std::uint8_t* const bytes = text.data() + offset;
    const std::uint8_t* expected = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
      // Later hits overwrite earlier ones, so the last one stays.
      if (bytes[i] == 13) expected = bytes + i;
    }
    ASSERT_EQ(LastCarriageReturn(bytes, count), expected) << "count " << count;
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
    // At most 640 of the 768 bits, so at least two whole words, possibly with marks in them, lie
    // past the end.
    const std::size_t end = random() % ((marks.size() - 2) * 64 + 1);
    // May equal the end: the range is then empty and no mark counts.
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

TEST(MoveDownInSteps, MovesEveryLengthItIsAllowedTo) {
  // Every count up to a block, to places from the start of the buffer to just before the bytes.
  for (std::size_t count = 0; count <= 512; ++count) {
    for (const std::size_t from : {std::size_t{512}, std::size_t{700}}) {
      // The last place puts the end of the moved bytes right where the source begins.
      for (const std::size_t to : {std::size_t{0}, std::size_t{3}, from - count}) {
        if (!FitsStepsDown(to, from, count)) continue;
        // The 64 spare bytes leave room past the source for steps that go beyond the count.
        std::vector<std::uint8_t> buffer(from + count + 64);
        // As 7 is odd, bytes less than 256 apart differ, so a move that lands slightly off is
        // noticed.
        for (std::size_t i = 0; i < buffer.size(); ++i)
          buffer[i] = static_cast<std::uint8_t>(i * 7);
        const std::vector<std::uint8_t> before = buffer;
        MoveDownInSteps(buffer.data() + to, buffer.data() + from, count);
        ASSERT_TRUE(std::equal(before.begin() + static_cast<std::ptrdiff_t>(from),
                               before.begin() + static_cast<std::ptrdiff_t>(from + count),
                               buffer.begin() + static_cast<std::ptrdiff_t>(to)))
            << "count " << count << ", from " << from << ", to " << to;
        // What lies before the new place is untouched.
        ASSERT_TRUE(std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(to),
                               buffer.begin()));
      }
    }
  }
  // MoveDown moves any of them, those too close for the steps too.
  for (std::size_t count = 0; count <= 512; ++count) {
    // From a count of 413 on, a move to 100 overlaps its source (100 + 413 is 513), hence the
    // comparison with the saved copy.
    for (const std::size_t to : {std::size_t{0}, std::size_t{100}, 512 - count}) {
      std::vector<std::uint8_t> buffer(512 + count + 64);
      for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i * 7);
      const std::vector<std::uint8_t> before = buffer;
      MoveDown(buffer.data() + to, buffer.data() + 512, count);
      ASSERT_TRUE(std::equal(before.begin() + 512,
                             before.begin() + 512 + static_cast<std::ptrdiff_t>(count),
                             buffer.begin() + static_cast<std::ptrdiff_t>(to)))
          << "count " << count << ", to " << to;
    }
  }
  // Moves that would run into the bytes they move are refused.
  EXPECT_TRUE(FitsStepsDown(0, 512, 512));
  // The four results fit a count rounded up to a multiple of 64: 1 + 512 passes 512, 448 + 64 just
  // reaches it, and 449 + 64 passes it.
  EXPECT_FALSE(FitsStepsDown(1, 512, 512));
  EXPECT_TRUE(FitsStepsDown(448, 512, 1));
  EXPECT_FALSE(FitsStepsDown(449, 512, 1));
}

}  // namespace
}  // namespace dyelist
