/*
 * Picks the tone device from environment variables. ChooseSoundOutput turns them into a PCM name
 * or nothing, and MakeSoundDevice makes an ALSA device from a name when that support is built in,
 * otherwise a silent one. The lookup is a parameter, so the choice can run on other values than
 * the real environment's.
 */
#include "host/sound_device.hh"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "console/tune.hh"
#ifndef DYELIST_HAVE_ALSA
#error "DYELIST_HAVE_ALSA (0 or 1) must be defined by the build"
#endif
#if DYELIST_HAVE_ALSA
#include "host/alsa_tone_device.hh"
#endif

namespace dyelist {
namespace {

constexpr std::string_view kDefaultPcm = "default";
constexpr std::array<std::string_view, 4> kOffWords = {"off", "no", "0", "none"};
constexpr std::array<std::string_view, 2> kRemoteMarks = {"SSH_CONNECTION", "SSH_TTY"};

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<std::string> ChooseSoundOutput(const EnvironmentLookup& env) {
  const char* setting = env("DYELIST_SOUND");
  if (IsSet(setting)) {
    const std::string word = Lower(setting);
    if (std::find(kOffWords.begin(), kOffWords.end(), word) != kOffWords.end()) return {};
    if (word == "on") return std::string(kDefaultPcm);
    // The name goes back as it was typed, since PCM names are case-sensitive; the lower-case copy
    // serves only the comparisons above.
    return std::string(setting);
  }
  for (std::string_view mark : kRemoteMarks) {
    // Reached only without an explicit setting: either mark, if not empty, means silence.
    if (IsSet(env(std::string(mark).c_str()))) return {};
  }
  return std::string(kDefaultPcm);
}

void SilentToneDevice::Play(const std::vector<Note>& notes) {
  // Blocks the caller for the tune's length, so a silent run keeps the same pace.
  std::this_thread::sleep_for(std::chrono::duration<double>(TuneSeconds(notes)));
}

std::unique_ptr<ToneDevice> MakeSoundDevice() {
  const std::optional<std::string> pcm =
      ChooseSoundOutput([](const char* name) { return std::getenv(name); });
  if (!pcm) return std::make_unique<SilentToneDevice>();
#if DYELIST_HAVE_ALSA
  return std::make_unique<AlsaToneDevice>(*pcm);
#else
  // Built without ALSA: the tune is waited for all the same.
  return std::make_unique<SilentToneDevice>();
#endif
}

}  // namespace dyelist
