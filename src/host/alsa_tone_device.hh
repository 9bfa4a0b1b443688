#pragma once
// Plays tunes on an ALSA PCM. The device is opened for each tune and closed after it, so that the
// program never keeps a sound card from other programs. Nothing here may hang the program or print
// over its screen: the PCM is opened without blocking, every wait has a deadline, ALSA's own
// messages are silenced, and where the PCM cannot be used the call waits for the tune's length
// instead.

#include <string>

#include "console/devices.hh"

namespace dyelist {

class AlsaToneDevice : public ToneDevice {
 public:
  // `pcm` is an ALSA PCM name, such as "default" or "hw:1,0".
  explicit AlsaToneDevice(std::string pcm);

  void Play(const std::vector<Note>& notes) override;

 private:
  std::string pcm_;
};

// Stops ALSA from writing its diagnostics to standard error, for the whole process.
void SilenceAlsaMessages();

}  // namespace dyelist
