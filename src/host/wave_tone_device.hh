#pragma once
// Plays tunes and the bell as a square wave on a sound output that takes a buffer of samples and
// plays it by itself (WinMM's waveOut on Windows). The tune is given up once it is past its own
// length by a grace time, and it takes its length even where no output plays it. The bell
// starts and returns at once, as a terminal's bell does. Built on every system: the output is an
// interface, so that tests drive it with a fake.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "console/devices.hh"

namespace dyelist {

// One sound device that plays one buffer at a time.
class WaveOutput {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~WaveOutput() = default;

  // Starts playing 16-bit mono samples, after stopping what still plays. False when there is no
  // device or it refused: then nothing plays.
  virtual bool Start(const std::vector<std::int16_t>& samples, int sample_rate) = 0;
  // Waits until the samples started last have been played (true) or `deadline` has passed.
  virtual bool WaitPlayed(TimePoint deadline) = 0;
  // Drops what has not been played and lets go of the device.
  virtual void Stop() = 0;
};

class WaveToneDevice : public ToneDevice {
 public:
  // How long past the tune's own length the output may take before it is given up.
  static constexpr std::chrono::milliseconds kGrace{300};
  // A PC's bell.
  static constexpr Note kBellNote{800.0, 0.25, 0.0};

  using Pause = std::function<void(WaveOutput::TimePoint until)>;

  // `pause` waits until a time, or less when the run is being stopped.
  WaveToneDevice(std::unique_ptr<WaveOutput> output, Pause pause);
  ~WaveToneDevice() override;

  void Play(const std::vector<Note>& notes) override;
  // Starts the bell and returns; a bell or tune that follows cuts it short. False when no output
  // plays it.
  bool RingBell();

 private:
  std::unique_ptr<WaveOutput> output_;
  Pause pause_;
};

}  // namespace dyelist
