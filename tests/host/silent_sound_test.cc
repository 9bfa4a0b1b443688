// Built without ALSA, every choice of output plays nothing but still takes the tune's time.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "console/tune.hh"
#include "host/sound_device.hh"
#include "support/environment.hh"

namespace dyelist {
namespace {

// The first three settings ask for sound and still have to give the silent device. Play blocks, so
// the steady clock around it measures the wait; 5 ms of slack are allowed.
TEST(SilentBuild, EveryOutputIsTheSilentDeviceAndTakesTheTunesTime) {
  const std::vector<Note> notes = TuneParser().Parse(" mf mn l64 t255 c c# d d+ e f f# g g# a");
  for (const char* setting : {"on", "default", "plughw:1,0", "off"}) {
    testing::SetEnvironment("DYELIST_SOUND", setting);
    const std::unique_ptr<ToneDevice> device = MakeSoundDevice();
    EXPECT_NE(dynamic_cast<SilentToneDevice*>(device.get()), nullptr) << setting;
    const auto start = std::chrono::steady_clock::now();
    device->Play(notes);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, TuneSeconds(notes) - 0.005) << setting;
  }
  // The environment belongs to the whole process, so the last setting would otherwise reach tests
  // that run later.
  testing::UnsetEnvironment("DYELIST_SOUND");
}

}  // namespace
}  // namespace dyelist
