#include "console/square_wave.hh"

#include <algorithm>
#include <cmath>

#include "console/tune.hh"

namespace dyelist {
namespace {

// Note edges are placed on the frame nearest their time from the start of the tune, so that
// rounding never adds up over many notes.
std::size_t FrameAt(double seconds, int sample_rate) {
  return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * sample_rate));
}

void AddTone(std::vector<std::int16_t>& out, std::size_t first, std::size_t end, double frequency,
             const WaveSettings& settings) {
  const std::size_t frames = end - first;
  const std::size_t fade = std::min(
      frames / 2,
      static_cast<std::size_t>(std::llround(settings.fade_seconds * settings.sample_rate)));
  const double peak = settings.amplitude * 32767.0;
  const double step = frequency / settings.sample_rate;
  for (std::size_t k = 0; k < frames; ++k) {
    // Half a frame in, so that each half period gets its share of frames at any pitch.
    const double phase = std::fmod((static_cast<double>(k) + 0.5) * step, 1.0);
    double gain = 1.0;
    if (k < fade) gain = (static_cast<double>(k) + 1) / static_cast<double>(fade + 1);
    if (frames - k <= fade)
      gain = std::min(gain, static_cast<double>(frames - k) / static_cast<double>(fade + 1));
    const double value = (phase < 0.5 ? peak : -peak) * gain;
    out[first + k] = static_cast<std::int16_t>(std::lround(value));
  }
}

}  // namespace

std::size_t TuneFrames(const std::vector<Note>& notes, int sample_rate) {
  return FrameAt(TuneSeconds(notes), sample_rate);
}

std::vector<std::int16_t> SynthesiseSquareWave(const std::vector<Note>& notes,
                                               const WaveSettings& settings) {
  std::vector<std::int16_t> out(TuneFrames(notes, settings.sample_rate), 0);
  double start = 0;
  for (const Note& note : notes) {
    const std::size_t first = FrameAt(start, settings.sample_rate);
    const std::size_t end =
        std::min(out.size(), FrameAt(start + note.sound_seconds, settings.sample_rate));
    if (note.frequency_hz > 0 && end > first) {
      AddTone(out, first, end, note.frequency_hz, settings);
    }
    start += note.sound_seconds + note.silent_seconds;
  }
  return out;
}

}  // namespace dyelist
