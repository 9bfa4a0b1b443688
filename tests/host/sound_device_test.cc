/*
 * Tests the sound output without a sound card, and the choice of output without touching the real
 * environment. AlsaSandbox points ALSA at PCMs of its own, which leave a raw file or a log behind.
 * The playing tests build the sandbox first, then the device, time one Play and compare what was
 * left behind with the synthesised wave or the frame count. Whether the device works, stalls or
 * cannot be opened, Play has to last as long as the tune. ChooseSoundOutput is a separate matter
 * and gets its variables from a table.
 */
#include "host/sound_device.hh"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/square_wave.hh"
#include "console/tune.hh"
#include "host/alsa_tone_device.hh"

namespace dyelist {
namespace {

namespace fs = std::filesystem;

// Has plain notes, sharps written both as # and as +, and flats.
constexpr char kProgramTune[] = " mf mn l64 t255 c c# d d+ e f f# g g# a a- a# b- b";

std::vector<Note> ProgramTune() {
  return TuneParser().Parse(kProgramTune);
}

// A folder of the test's own, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "dyelist-sound-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // The error_code form reports a failure without throwing, which would end the program in a
    // destructor.
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Points ALSA at a configuration of the test's own: PCMs that need no sound card.
//   capture   the samples go to a raw file, and on to a null device
//   paced     plays at the real pace of its rate; logs frames written and played
//   stuck     takes one buffer of samples and never plays them; logs the same
//   nocard    a card that does not exist
class AlsaSandbox {
 public:
  AlsaSandbox() : capture_(folder_.path() / "capture.raw") {
    const fs::path config = folder_.path() / "asound.conf";
    const std::string dir = folder_.path().string();
    const std::string lines[] = {
        "pcm.capture { type file slave.pcm { type null } format raw file \"" + capture_.string() +
            "\" }",
        "pcm_type.dyelist_test { lib \"" DYELIST_TEST_PCM_PLUGIN "\" }",
        "pcm.paced { type dyelist_test log \"" + dir + "/paced.log\" }",
        "pcm.stuck { type dyelist_test stuck true log \"" + dir + "/stuck.log\" }",
        "pcm.nocard { type hw card 57 }",
    };
    // The stream is closed when the constructor returns, so the whole configuration is on disk
    // before a test opens a PCM.
    std::ofstream out(config);
    for (const std::string& line : lines) out << line << "\n";
    const char* old = std::getenv("ALSA_CONFIG_PATH");
    // Copied before setenv, which may invalidate the pointer from getenv. An empty saved_ means
    // the variable was not set, so the destructor removes it instead of setting it to "".
    if (old) saved_ = old;
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  }
  ~AlsaSandbox() {
    if (saved_) {
      setenv("ALSA_CONFIG_PATH", saved_->c_str(), 1);
    } else {
      unsetenv("ALSA_CONFIG_PATH");
    }
  }
  // Frames written to and played by the paced or stuck PCM, as it logged them on closing.
  std::pair<long, long> Logged(const std::string& pcm) const {
    std::ifstream in(folder_.path() / (pcm + ".log"));
    // Both stay -1 when there is no log to open, which no real count can equal.
    long written = -1, played = -1;
    in >> written >> played;
    return {written, played};
  }
  std::vector<std::int16_t> Captured() const {
    std::ifstream in(capture_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Two bytes make one sample in the machine's own byte order; an odd last byte is dropped. A
    // missing file gives no samples.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

 private:
  // Has to come before capture_, whose path is built from it: members are initialised in the order
  // of declaration.
  TempFolder folder_;
  fs::path capture_;
  std::optional<std::string> saved_;
};

// Plays the tune and gives the seconds the call took.
double TimedPlay(ToneDevice& device, const std::vector<Note>& notes) {
  // The steady clock does not jump when the system time is set.
  const auto start = std::chrono::steady_clock::now();
  device.Play(notes);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(AlsaToneDevice, WritesTheTuneToTheDeviceAndTakesItsTime) {
  AlsaSandbox alsa;
  AlsaToneDevice device("capture");
  const std::vector<Note> notes = ProgramTune();
  const double seconds = TimedPlay(device, notes);
  // The device object is still alive here, so Play itself must have written everything out before
  // it returned.
  EXPECT_EQ(alsa.Captured(), SynthesiseSquareWave(notes));
  // The null device behind the file does not hold back the writer, so Play has to wait out the
  // tune by itself.
  EXPECT_GE(seconds, TuneSeconds(notes) - 0.005);
  EXPECT_LT(seconds, 2.0);
}

TEST(AlsaToneDevice, PlaysEveryTuneOnAFreshlyOpenedDevice) {
  AlsaSandbox alsa;
  // One object serves both calls. If it kept the PCM open between them, the file would begin with
  // the samples of the first note.
  AlsaToneDevice device("capture");
  const std::vector<Note> one = {{1047, 0.01, 0.002}};
  device.Play(one);
  device.Play(ProgramTune());
  // The file device starts its file anew at each opening: the second tune is all it holds.
  EXPECT_EQ(alsa.Captured(), SynthesiseSquareWave(ProgramTune()));
}

struct PacedCase {
  const char* name;
  const char* tune;
};

// GoogleTest finds this by argument-dependent lookup, so it has to share the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const PacedCase& c, std::ostream* os) {
  *os << c.name;
}

const PacedCase kPacedCases[] = {
    {"program_tune", kProgramTune},
    {"shorter_than_the_device_buffer", "mn l64 t255 c"},
    {"several_buffers_long", "mn l8 t120 c d e"},
};

class AlsaRealTime : public ::testing::TestWithParam<PacedCase> {};

TEST_P(AlsaRealTime, WaitsUntilTheDeviceHasPlayedEverything) {
  AlsaSandbox alsa;
  AlsaToneDevice device("paced");
  const std::vector<Note> notes = TuneParser().Parse(GetParam().tune);
  const double seconds = TimedPlay(device, notes);
  const long frames = static_cast<long>(TuneFrames(notes, 48000));
  // Equal counts mean that nothing was cut off: closing the PCM before it had played out would
  // leave played below written.
  EXPECT_EQ(alsa.Logged("paced"), std::make_pair(frames, frames));
  EXPECT_GE(seconds, TuneSeconds(notes) - 0.005);
  // Grows with the tune, as the cases differ in length.
  EXPECT_LT(seconds, TuneSeconds(notes) + 2.0);
}

// The names become part of the test names, so within a table they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AlsaRealTime, ::testing::ValuesIn(kPacedCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(AlsaToneDevice, GivesUpOnADeviceThatStopsPlaying) {
  AlsaSandbox alsa;
  // This PCM never makes room again, so a write or a drain without a time limit would not return.
  AlsaToneDevice device("stuck");
  const std::vector<Note> notes = ProgramTune();
  const double seconds = TimedPlay(device, notes);
  const auto [written, played] = alsa.Logged("stuck");
  // It took what its buffer holds, less than the tune, and then nothing more.
  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<long>(TuneFrames(notes, 48000)));
  EXPECT_EQ(played, 0);
  // Giving up must not shorten the call: what is left of the tune's time is still waited out.
  EXPECT_GE(seconds, TuneSeconds(notes) - 0.005);
  EXPECT_LT(seconds, 2.0);
}

struct Unplayable {
  const char* name;
  const char* pcm;
};

void PrintTo(const Unplayable& c, std::ostream* os) {
  *os << c.name;
}

// Three ways for opening to fail: a PCM that is defined but has no card behind it, a name the
// sandbox does not define, and a name that does not parse.
const Unplayable kUnplayable[] = {
    {"card_missing", "nocard"},
    {"name_unknown", "no_such_pcm"},
    {"name_malformed", "hw:{{"},
};

class AlsaFallback : public ::testing::TestWithParam<Unplayable> {};

TEST_P(AlsaFallback, WaitsForTheTuneSilentlyWhenTheDeviceCannotOpen) {
  AlsaSandbox alsa;
  AlsaToneDevice device(GetParam().pcm);
  const std::vector<Note> notes = ProgramTune();
  ::testing::internal::CaptureStderr();
  const double seconds = TimedPlay(device, notes);
  // ALSA's own complaints would land on the program's screen.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_GE(seconds, TuneSeconds(notes) - 0.005);
  EXPECT_LT(seconds, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AlsaFallback, ::testing::ValuesIn(kUnplayable),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SilentToneDevice, TakesTheTunesTime) {
  SilentToneDevice device;
  const std::vector<Note> notes = ProgramTune();
  const double seconds = TimedPlay(device, notes);
  EXPECT_GE(seconds, TuneSeconds(notes) - 0.005);
  EXPECT_LT(seconds, 2.0);
}

struct ChoiceCase {
  const char* name;
  // A name left out is an unset variable; a name with "" is one that is set but empty.
  std::map<std::string, std::string> env;
  // No value means silence.
  std::optional<std::string> pcm;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

// A DYELIST_SOUND that is not empty decides first, and only then do the SSH variables count. With
// SSH_TTY set, "ON" still gives "default", while "" falls through to the automatic choice and
// gives silence.
const ChoiceCase kChoices[] = {
    {"local_session_plays_default", {}, "default"},
    {"ssh_connection_is_silent", {{"SSH_CONNECTION", "10.0.0.1 5000 10.0.0.2 22"}}, std::nullopt},
    {"ssh_tty_is_silent", {{"SSH_TTY", "/dev/pts/3"}}, std::nullopt},
    {"empty_ssh_marks_are_local", {{"SSH_TTY", ""}, {"SSH_CONNECTION", ""}}, "default"},
    {"off_is_silent", {{"DYELIST_SOUND", "off"}}, std::nullopt},
    {"off_words_in_any_case", {{"DYELIST_SOUND", "No"}}, std::nullopt},
    {"zero_is_silent", {{"DYELIST_SOUND", "0"}}, std::nullopt},
    {"on_plays_default_even_remote",
     {{"DYELIST_SOUND", "ON"}, {"SSH_TTY", "/dev/pts/3"}},
     "default"},
    {"named_pcm_is_used_as_written", {{"DYELIST_SOUND", "plughw:1,0"}}, "plughw:1,0"},
    {"empty_setting_is_automatic",
     {{"DYELIST_SOUND", ""}, {"SSH_TTY", "/dev/pts/3"}},
     std::nullopt},
};

class SoundChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(SoundChoice, FollowsTheEnvironment) {
  const ChoiceCase& c = GetParam();
  // Behaves like getenv, with nullptr for an unset name, so the result is the same when the tests
  // themselves run over SSH. The pointers reach into the case's own map, which outlives the call.
  const auto env = [&c](const char* name) -> const char* {
    const auto it = c.env.find(name);
    return it == c.env.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(ChooseSoundOutput(env), c.pcm);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace dyelist
