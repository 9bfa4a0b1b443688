#pragma once
// The sound of a Windows run: tunes and the bell through WinMM's waveOut, on the device that
// DYELIST_SOUND names as on Linux (unset or "on": Windows' default device, also in a remote
// session where "on"; "off", "no", "0" or "none": no sound; otherwise the waveOut device of that
// name, or of that number). Where there is no such device the tune is only waited for.

#include <memory>

#include "host/wave_tone_device.hh"
#include "host/windows_stop.hh"

namespace dyelist {

// Nothing when the session is to have no sound of its own; every pause waits on `stop` too.
std::unique_ptr<WaveToneDevice> MakeWindowsSound(const StopRequest& stop);

}  // namespace dyelist
