/*
 * Finds the waveOut device for the name that ChooseSoundOutput settles on and hands it to a
 * WaveToneDevice as its output, along with a pause that a stop cuts short. The output plays one
 * mono 16-bit buffer at a time: Start ends the previous tune and queues the new one, WaitPlayed
 * watches the header's done flag, and Stop takes the device down. A non-null wave_ means that a
 * device is open. A name that matches no device gets an output that refuses to start.
 */
#include "host/windows_sound.hh"

#include <windows.h>
// WinMM needs windows.h first.
#include <mmsystem.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "host/sound_device.hh"
#include "host/windows_text.hh"

namespace dyelist {
namespace {

// Windows' default output device.
constexpr const char* kDefaultName = "default";

class WinMmOutput final : public WaveOutput {
 public:
  explicit WinMmOutput(UINT device)
      : device_(device), done_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~WinMmOutput() override {
    // The device signals done_ as it closes, so it has to be closed before the event is.
    Stop();
    if (done_ != nullptr) CloseHandle(done_);
  }
  WinMmOutput(const WinMmOutput&) = delete;
  WinMmOutput& operator=(const WinMmOutput&) = delete;

  bool Start(const std::vector<std::int16_t>& samples, int sample_rate) override {
    Stop();
    if (done_ == nullptr || samples.empty()) return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = static_cast<DWORD>(sample_rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    ResetEvent(done_);
    if (waveOutOpen(&wave_, device_, &format, reinterpret_cast<DWORD_PTR>(done_), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
      wave_ = nullptr;
      return false;
    }
    // waveOutWrite returns while the driver is still reading the buffer, so the samples are copied
    // into a member that stays unchanged until Stop.
    samples_ = samples;
    header_ = WAVEHDR{};
    header_.lpData = reinterpret_cast<LPSTR>(samples_.data());
    header_.dwBufferLength = static_cast<DWORD>(samples_.size() * sizeof(std::int16_t));
    if (waveOutPrepareHeader(wave_, &header_, sizeof header_) != MMSYSERR_NOERROR) {
      Stop();
      return false;
    }
    prepared_ = true;
    if (waveOutWrite(wave_, &header_, sizeof header_) != MMSYSERR_NOERROR) {
      Stop();
      return false;
    }
    return true;
  }

  bool WaitPlayed(TimePoint deadline) override {
    // With no device open there is nothing to wait for and the result is true. The flag is looked
    // at again at least about every 50 ms, even if no signal comes.
    while (wave_ != nullptr && (header_.dwFlags & WHDR_DONE) == 0) {
      // Rounded up: 0.4 ms left counts as 1, so the wait does not give up before the deadline.
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      if (left <= 0) return false;
      // The event is signalled when the device opens, plays out or closes; the flag says which.
      WaitForSingleObject(done_, static_cast<DWORD>(std::min<long long>(left, 50)));
    }
    return true;
  }

  void Stop() override {
    if (wave_ == nullptr) return;
    // The reset comes first because it hands a queued buffer back: a header still in the queue
    // cannot be unprepared, nor its device closed.
    waveOutReset(wave_);
    if (prepared_) waveOutUnprepareHeader(wave_, &header_, sizeof header_);
    prepared_ = false;
    waveOutClose(wave_);
    wave_ = nullptr;
  }

 private:
  UINT device_;
  HANDLE done_;
  HWAVEOUT wave_ = nullptr;
  WAVEHDR header_{};
  bool prepared_ = false;
  std::vector<std::int16_t> samples_;
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The waveOut device that `name` names: "default", a device's number, or the start of its name
// (case does not matter).
std::optional<UINT> FindDevice(const std::string& name) {
  if (name == kDefaultName) return WAVE_MAPPER;
  const UINT count = waveOutGetNumDevs();
  char* end = nullptr;
  const unsigned long number = std::strtoul(name.c_str(), &end, 10);
  // A name that reads as a number to its end is taken only as one: with 2 devices, "5" finds
  // nothing and is not tried as the start of a name.
  if (!name.empty() && *end == '\0') {
    if (number < count) return static_cast<UINT>(number);
    return std::nullopt;
  }
  const std::string wanted = Lower(name);
  for (UINT i = 0; i < count; ++i) {
    WAVEOUTCAPSW caps{};
    if (waveOutGetDevCapsW(i, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    if (Lower(Utf8FromWide(caps.szPname)).starts_with(wanted)) return i;
  }
  return std::nullopt;
}

// An output for a name that no device has: it never plays.
class NoOutput final : public WaveOutput {
 public:
  bool Start(const std::vector<std::int16_t>&, int) override { return false; }
  bool WaitPlayed(TimePoint) override { return true; }
  void Stop() override {}
};

}  // namespace

// `stop` is captured by reference, so it must outlive the returned device.
std::unique_ptr<WaveToneDevice> MakeWindowsSound(const StopRequest& stop) {
  const std::optional<std::string> name =
      ChooseSoundOutput([](const char* variable) { return std::getenv(variable); });
  if (!name) return nullptr;
  const std::optional<UINT> device = FindDevice(*name);
  std::unique_ptr<WaveOutput> output;
  if (device) {
    output = std::make_unique<WinMmOutput>(*device);
  } else {
    output = std::make_unique<NoOutput>();
  }
  // A stop ends the wait for the tune at once; the run then stops at its next safe point.
  return std::make_unique<WaveToneDevice>(std::move(output), [&stop](WaveOutput::TimePoint until) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
            .count();
    // A negative count would become a huge unsigned wait: -1 turns into 0xFFFFFFFF, which is
    // INFINITE.
    if (left > 0) WaitOrStop(nullptr, static_cast<unsigned long>(left), stop);
  });
}

}  // namespace dyelist
