// Tunes and the bell on a sound output that plays a buffer by itself (WinMM's waveOut on
// Windows), driven here by a fake output: the samples it gets, the time limit it is given, and
// the pause that makes a tune take its time where nothing plays it.

#include "host/wave_tone_device.hh"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "console/square_wave.hh"
#include "console/tune.hh"

namespace dyelist {
namespace {

using TimePoint = WaveOutput::TimePoint;

struct OutputLog {
  enum class Device { kPlays, kNone };
  Device device = Device::kPlays;
  std::vector<std::vector<std::int16_t>> started;
  std::vector<int> rates;
  std::vector<TimePoint> waited_until;
  int stops = 0;
  bool playing = false;  // started and not stopped
};

// Plays nothing and returns at once; as strict as waveOut about the order of its calls.
class FakeOutput final : public WaveOutput {
 public:
  explicit FakeOutput(OutputLog& log) : log_(log) {}
  bool Start(const std::vector<std::int16_t>& samples, int sample_rate) override {
    log_.playing = false;  // what still played is stopped first
    if (log_.device == OutputLog::Device::kNone) return false;
    log_.started.push_back(samples);
    log_.rates.push_back(sample_rate);
    log_.playing = true;
    return true;
  }
  bool WaitPlayed(TimePoint deadline) override {
    EXPECT_TRUE(log_.playing) << "a wait for nothing started";
    log_.waited_until.push_back(deadline);
    return true;
  }
  void Stop() override {
    ++log_.stops;
    log_.playing = false;
  }

 private:
  OutputLog& log_;
};

std::vector<Note> Tune() {
  TuneParser parser;
  return parser.Parse(" mf mn l64 t255 c c# d d+ e f f# g g# a a- a# b- b");
}

struct Rig {
  OutputLog log;
  std::vector<TimePoint> paused_until;
  WaveToneDevice device{std::make_unique<FakeOutput>(log),
                        [this](TimePoint until) { paused_until.push_back(until); }};
};

TEST(WaveToneDevice, PlaysTheSquareWaveWithinTheTimeLimit) {
  Rig rig;
  const std::vector<Note> notes = Tune();
  ASSERT_EQ(notes.size(), 14U);
  rig.device.Play(notes);
  // The samples the ALSA device plays, handed over in one piece, then stopped.
  ASSERT_EQ(rig.log.started.size(), 1U);
  const WaveSettings wave;
  EXPECT_EQ(rig.log.started[0], SynthesiseSquareWave(notes, wave));
  EXPECT_EQ(rig.log.rates[0], wave.sample_rate);
  EXPECT_FALSE(rig.log.playing);
  // The output is waited for up to the tune's length and the grace time; an output that says it
  // is done early still leaves the tune its length.
  ASSERT_EQ(rig.log.waited_until.size(), 1U);
  ASSERT_EQ(rig.paused_until.size(), 1U);
  EXPECT_EQ(rig.log.waited_until[0] - rig.paused_until[0], WaveToneDevice::kGrace);
  EXPECT_EQ(WaveToneDevice::kGrace, std::chrono::milliseconds(300));
}

TEST(WaveToneDevice, WithoutADeviceTheTuneIsWaitedFor) {
  Rig rig;
  rig.log.device = OutputLog::Device::kNone;
  const auto before = std::chrono::steady_clock::now();
  rig.device.Play(Tune());
  EXPECT_TRUE(rig.log.started.empty());
  EXPECT_TRUE(rig.log.waited_until.empty());
  ASSERT_EQ(rig.paused_until.size(), 1U);
  const double waited = std::chrono::duration<double>(rig.paused_until[0] - before).count();
  EXPECT_NEAR(waited, TuneSeconds(Tune()), 0.05);
  EXPECT_FALSE(rig.device.RingBell());
}

TEST(WaveToneDevice, TheBellStartsAndReturnsAndATuneCutsItShort) {
  Rig rig;
  EXPECT_TRUE(rig.device.RingBell());
  ASSERT_EQ(rig.log.started.size(), 1U);
  EXPECT_EQ(rig.log.started[0], SynthesiseSquareWave({WaveToneDevice::kBellNote}));
  EXPECT_TRUE(rig.log.playing) << "the bell plays on after the call";
  EXPECT_TRUE(rig.log.waited_until.empty());
  EXPECT_TRUE(rig.paused_until.empty());
  rig.device.Play(Tune());
  EXPECT_EQ(rig.log.started.size(), 2U);
  EXPECT_FALSE(rig.log.playing);
  // Nothing to play: nothing is started or waited for.
  rig.device.Play({});
  EXPECT_EQ(rig.log.started.size(), 2U);
  EXPECT_EQ(rig.paused_until.size(), 1U);
}

}  // namespace
}  // namespace dyelist
