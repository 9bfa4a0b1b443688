#pragma once
// The host's tone generator, chosen from the session's environment:
//
//   DYELIST_SOUND unset or empty   the ALSA PCM "default", unless the session is remote
//                                  (SSH_CONNECTION or SSH_TTY set): the sound would play on the
//                                  far machine, so the tune is only waited for
//   DYELIST_SOUND=off (or no, 0, none)  no sound; the tune is waited for
//   DYELIST_SOUND=on               the PCM "default", also in a remote session
//   DYELIST_SOUND=<name>           that ALSA PCM ("plughw:1,0", ...), also in a remote session

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/devices.hh"

namespace dyelist {

// Looks up one environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The ALSA PCM to play on, or nothing for a silent wait.
std::optional<std::string> ChooseSoundOutput(const EnvironmentLookup& env);

// The best tone device this session has.
std::unique_ptr<ToneDevice> MakeSoundDevice();

// Plays nothing; each tune takes its time all the same.
class SilentToneDevice : public ToneDevice {
 public:
  void Play(const std::vector<Note>& notes) override;
};

}  // namespace dyelist
