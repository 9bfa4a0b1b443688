/*
 * Supplies a tone device that makes no sound but blocks the calling thread for the summed length
 * of the notes and their gaps, in seconds.
 */
#include "terminal/sound_device.hh"

#include <chrono>
#include <thread>

namespace dyelist {
namespace {

// Takes the tune's time without a sound.
class SilentToneDevice : public ToneDevice {
 public:
  void Play(const std::vector<Note>& notes) override {
    double seconds = 0;
    for (const Note& n : notes) seconds += n.sound_seconds + n.silent_seconds;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
};

}  // namespace

std::unique_ptr<ToneDevice> MakeSoundDevice() {
  return std::make_unique<SilentToneDevice>();
}

}  // namespace dyelist
