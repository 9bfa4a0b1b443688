#include "host/alsa_tone_device.hh"

// Built only with ALSA's development files; otherwise sound_device.cc plays nothing.
#if DYELIST_HAVE_ALSA

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "console/square_wave.hh"
#include "console/tune.hh"

namespace dyelist {
namespace {

using SteadyClock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// How long past the tune's own length a device may take before it is given up.
constexpr Seconds kGraceSeconds{0.3};
// The device's buffer; the whole tune of the program fits a few of these.
constexpr unsigned kLatencyMicroseconds = 100000;
// Granularity of the waits for room in the buffer and for the end of the drain.
constexpr int kWaitSliceMs = 5;

void Quiet(const char*, int, const char*, int, const char*, ...) {}

struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

int MillisecondsLeft(SteadyClock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, kWaitSliceMs));
}

Pcm Open(const std::string& name, int sample_rate) {
  snd_pcm_t* raw = nullptr;
  if (snd_pcm_open(&raw, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return {};
  Pcm pcm(raw);
  if (snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                         static_cast<unsigned>(sample_rate), /*soft_resample=*/1,
                         kLatencyMicroseconds) < 0) {
    return {};
  }
  return pcm;
}

// Hands all samples to the device. False when the device failed or the deadline passed.
bool Write(snd_pcm_t* pcm, const std::vector<std::int16_t>& samples,
           SteadyClock::time_point deadline) {
  const std::int16_t* next = samples.data();
  auto left = static_cast<snd_pcm_uframes_t>(samples.size());
  while (left > 0) {
    if (SteadyClock::now() >= deadline) return false;
    const snd_pcm_sframes_t written = snd_pcm_writei(pcm, next, left);
    if (written > 0) {
      next += written;
      left -= static_cast<snd_pcm_uframes_t>(written);
    } else if (written == 0 || written == -EAGAIN) {
      snd_pcm_wait(pcm, MillisecondsLeft(deadline));
    } else if (written == -EPIPE) {
      // An underrun: the device ran dry while we were away; carry on from here.
      if (snd_pcm_prepare(pcm) < 0) return false;
    } else {
      // A suspended or vanished device; its own recovery may wait for seconds.
      return false;
    }
  }
  return true;
}

// Waits, up to the deadline, until the device has played all it holds. snd_pcm_drain is not
// used: some plugins wait in it with no time limit even on a PCM opened without blocking.
void WaitUntilPlayed(snd_pcm_t* pcm, int sample_rate, SteadyClock::time_point deadline) {
  // A tune shorter than the buffer has not started the stream by itself.
  if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED && snd_pcm_start(pcm) < 0) return;
  while (SteadyClock::now() < deadline) {
    snd_pcm_sframes_t delay = 0;
    // An error here is mostly the underrun that follows the last frame.
    if (snd_pcm_delay(pcm, &delay) < 0 || delay <= 0) return;
    const auto until_played = static_cast<int>(delay * 1000 / sample_rate);
    const int nap_ms = std::clamp(until_played, 1, std::max(1, MillisecondsLeft(deadline)));
    std::this_thread::sleep_for(std::chrono::milliseconds(nap_ms));
  }
}

}  // namespace

void SilenceAlsaMessages() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(&Quiet); });
}

AlsaToneDevice::AlsaToneDevice(std::string pcm) : pcm_(std::move(pcm)) {
  SilenceAlsaMessages();
}

void AlsaToneDevice::Play(const std::vector<Note>& notes) {
  const auto start = SteadyClock::now();
  const auto length =
      std::chrono::duration_cast<SteadyClock::duration>(Seconds(TuneSeconds(notes)));
  const auto deadline =
      start + length + std::chrono::duration_cast<SteadyClock::duration>(kGraceSeconds);
  if (!notes.empty()) {
    const WaveSettings wave;
    if (Pcm pcm = Open(pcm_, wave.sample_rate)) {
      if (Write(pcm.get(), SynthesiseSquareWave(notes, wave), deadline)) {
        WaitUntilPlayed(pcm.get(), wave.sample_rate, deadline);
      }
      // Whatever was not played by now is dropped as the device closes.
      snd_pcm_drop(pcm.get());
    }
  }
  // A device that took the samples faster than it plays them, or none at all: the tune still
  // takes its time.
  std::this_thread::sleep_until(start + length);
}

}  // namespace dyelist

#endif  // DYELIST_HAVE_ALSA
