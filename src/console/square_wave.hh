#pragma once
// Turns notes into sound samples: a square wave, 16-bit mono, with short fades at the edges of
// every tone so that starting and stopping does not click. Pure: no device is involved.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/devices.hh"

namespace dyelist {

struct WaveSettings {
  int sample_rate = 48000;
  // Of full scale; a square wave is loud for its peak.
  double amplitude = 0.2;
  // Length of the ramp at the start and at the end of each tone.
  double fade_seconds = 0.001;
};

// The number of sample frames the notes fill at `sample_rate`.
std::size_t TuneFrames(const std::vector<Note>& notes, int sample_rate);

// The samples of the notes, one frame per sample, TuneFrames() long.
std::vector<std::int16_t> SynthesiseSquareWave(const std::vector<Note>& notes,
                                               const WaveSettings& settings = {});

}  // namespace dyelist
