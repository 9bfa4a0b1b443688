#include "host/wave_tone_device.hh"

#include <utility>

#include "console/square_wave.hh"
#include "console/tune.hh"

namespace dyelist {

WaveToneDevice::WaveToneDevice(std::unique_ptr<WaveOutput> output, Pause pause)
    : output_(std::move(output)), pause_(std::move(pause)) {}

WaveToneDevice::~WaveToneDevice() {
  output_->Stop();
}

void WaveToneDevice::Play(const std::vector<Note>& notes) {
  const auto start = std::chrono::steady_clock::now();
  const auto length = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(TuneSeconds(notes)));
  if (!notes.empty()) {
    const WaveSettings wave;
    if (output_->Start(SynthesiseSquareWave(notes, wave), wave.sample_rate)) {
      output_->WaitPlayed(start + length + kGrace);
    }
    // Whatever was not played by now is dropped.
    output_->Stop();
  }
  // An output that returned early, or none at all: the tune still takes its time.
  if (std::chrono::steady_clock::now() < start + length) pause_(start + length);
}

bool WaveToneDevice::RingBell() {
  const WaveSettings wave;
  if (output_->Start(SynthesiseSquareWave({kBellNote}, wave), wave.sample_rate)) return true;
  output_->Stop();
  return false;
}

}  // namespace dyelist
