#include "console/tune.hh"

#include <array>
#include <cctype>
#include <optional>
#include <string>

namespace dyelist {
namespace {

// Octave 4 of the tone generator, C to B by semitones.
constexpr std::array<double, 12> kOctave4 = {1047, 1109, 1175, 1245, 1319, 1397,
                                             1480, 1568, 1661, 1760, 1865, 1976};

// Semitone of each letter A-G above C.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

struct Articulation {
  char letter;
  std::optional<double> sounding;  // nothing: a play mode, which changes no note
};
constexpr std::array<Articulation, 5> kModes = {{
    {'F', std::nullopt},
    {'B', std::nullopt},
    {'N', 7.0 / 8.0},
    {'L', 1.0},
    {'S', 3.0 / 4.0},
}};

// Numbers beyond this are out of every range; reading stops growing them there.
constexpr int kNumberCeiling = 100000;

// The tune's characters, upper case, with the blanks taken out.
std::string Compact(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

std::optional<int> ReadNumber(const std::string& text, std::size_t& i) {
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  int value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    if (value < kNumberCeiling) value = value * 10 + (text[i] - '0');
  }
  return value;
}

// A semitone counted from C of octave 4; -1 is B of octave 3, 12 is C of octave 5.
double FrequencyOf(int semitone) {
  if (semitone < 0) return kOctave4[static_cast<std::size_t>(semitone + 12)] / 2;
  if (semitone > 11) return kOctave4[static_cast<std::size_t>(semitone - 12)] * 2;
  return kOctave4[static_cast<std::size_t>(semitone)];
}

}  // namespace

std::vector<Note> TuneParser::Parse(std::string_view tune) {
  const std::string text = Compact(tune);
  std::vector<Note> notes;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i++];
    if (c == 'M') {
      // An M without a known mode letter is dropped; the letter after it is read on its own.
      if (i >= text.size()) break;
      for (const Articulation& mode : kModes) {
        if (mode.letter != text[i]) continue;
        if (mode.sounding) sounding_ = *mode.sounding;
        ++i;
        break;
      }
    } else if (c == 'L' || c == 'T') {
      const std::optional<int> n = ReadNumber(text, i);
      if (!n) continue;
      if (c == 'L' && *n >= 1 && *n <= 64) length_ = *n;
      if (c == 'T' && *n >= 32 && *n <= 255) tempo_ = *n;
    } else if (c >= 'A' && c <= 'G') {
      int semitone = kLetterSemitone[static_cast<std::size_t>(c - 'A')];
      if (i < text.size() && (text[i] == '#' || text[i] == '+')) {
        ++semitone;
        ++i;
      } else if (i < text.size() && text[i] == '-') {
        --semitone;
        ++i;
      }
      // A whole note is four quarter notes; the tempo counts quarter notes per minute.
      const double seconds = 240.0 / (tempo_ * length_);
      const double sound = seconds * sounding_;
      notes.push_back(Note{FrequencyOf(semitone), sound, seconds - sound});
    }
  }
  return notes;
}

double TuneSeconds(const std::vector<Note>& notes) {
  double seconds = 0;
  for (const Note& n : notes) seconds += n.sound_seconds + n.silent_seconds;
  return seconds;
}

}  // namespace dyelist
