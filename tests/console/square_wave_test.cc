#include "console/square_wave.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "console/tune.hh"

namespace dyelist {
namespace {

constexpr int kRate = 48000;

struct Segment {
  std::size_t first;
  std::size_t end;
};

// Runs of sound separated by at least `min_gap` silent frames.
std::vector<Segment> SoundingSegments(const std::vector<std::int16_t>& s, std::size_t min_gap) {
  std::vector<Segment> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == 0) ++i;
    if (i == s.size()) break;
    Segment seg{i, i};
    std::size_t quiet = 0;
    for (; i < s.size() && quiet < min_gap; ++i) {
      if (s[i] == 0) {
        ++quiet;
      } else {
        quiet = 0;
        seg.end = i + 1;
      }
    }
    out.push_back(seg);
  }
  return out;
}

// Power of the samples at `hz` (Goertzel).
double PowerAt(const std::vector<std::int16_t>& s, Segment seg, double hz) {
  const double coeff = 2 * std::cos(2 * std::numbers::pi * hz / kRate);
  double prev = 0, prev2 = 0;
  for (std::size_t i = seg.first; i < seg.end; ++i) {
    const double next = s[i] + coeff * prev - prev2;
    prev2 = prev;
    prev = next;
  }
  return prev * prev + prev2 * prev2 - coeff * prev * prev2;
}

// The strongest frequency between 200 Hz and 5 kHz, to the nearest 2 Hz.
double PeakFrequency(const std::vector<std::int16_t>& s, Segment seg) {
  double best_hz = 0, best_power = -1;
  for (double hz = 200; hz <= 5000; hz += 2) {
    const double p = PowerAt(s, seg, hz);
    if (p > best_power) {
      best_power = p;
      best_hz = hz;
    }
  }
  return best_hz;
}

TEST(SquareWave, ProgramTuneHasEachPitchInOrder) {
  TuneParser parser;
  const std::vector<Note> notes =
      parser.Parse(" mf mn l64 t255 c c# d d+ e f f# g g# a a- a# b- b");
  const std::vector<std::int16_t> samples = SynthesiseSquareWave(notes);

  EXPECT_EQ(samples.size(), static_cast<std::size_t>(std::llround(TuneSeconds(notes) * kRate)));
  EXPECT_EQ(samples.size(), TuneFrames(notes, kRate));

  // The 1/8 rests (about 88 frames) split the buffer into one run per note.
  const std::vector<Segment> segments = SoundingSegments(samples, 40);
  ASSERT_EQ(segments.size(), notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(i);
    const double expected_frames = notes[i].sound_seconds * kRate;
    EXPECT_NEAR(static_cast<double>(segments[i].end - segments[i].first), expected_frames, 2);
    // A semitone here is about 60 Hz; the peak must be far closer than that.
    EXPECT_NEAR(PeakFrequency(samples, segments[i]), notes[i].frequency_hz, 12);
  }
}

TEST(SquareWave, ToneIsModestAndFadesAtItsEdges) {
  const std::vector<Note> one = {{1000, 0.05, 0.01}};
  const std::vector<std::int16_t> s = SynthesiseSquareWave(one);
  ASSERT_EQ(s.size(), 2880u);
  const auto loudest = std::abs(*std::max_element(
      s.begin(), s.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); }));
  EXPECT_GT(loudest, 3000);
  EXPECT_LT(loudest, 16384);
  // The first and last sounding frames are near silence, the middle is at full height.
  EXPECT_LT(std::abs(s[0]), loudest / 10);
  EXPECT_LT(std::abs(s[2399]), loudest / 10);
  EXPECT_EQ(std::abs(s[1200]), loudest);
  // The rest after the tone is silence.
  EXPECT_TRUE(std::all_of(s.begin() + 2400, s.end(), [](auto v) { return v == 0; }));
}

TEST(SquareWave, NoNotesNoSamples) {
  EXPECT_TRUE(SynthesiseSquareWave({}).empty());
}

}  // namespace
}  // namespace dyelist
