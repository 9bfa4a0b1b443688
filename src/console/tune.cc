#include "console/tune.hh"

#include <array>
#include <cctype>

namespace dyelist {
namespace {

// Octave 4 of the tone generator, C to B by semitones.
constexpr std::array<double, 12> kOctave4 = {1047, 1109, 1175, 1245, 1319, 1397,
                                             1480, 1568, 1661, 1760, 1865, 1976};
// Semitone of each letter A-G within the octave starting at C.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

int ReadNumber(std::string_view text, std::size_t& i, int fallback) {
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return fallback;
  int value = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i] - '0');
    if (value > 100000) value = 100000;
    ++i;
  }
  return value;
}

double FrequencyOf(int semitone, int octave) {
  double f = kOctave4[static_cast<std::size_t>((semitone % 12 + 12) % 12)];
  if (semitone < 0) f /= 2;
  if (semitone > 11) f *= 2;
  for (int o = octave; o > 4; --o) f *= 2;
  for (int o = octave; o < 4; ++o) f /= 2;
  return f;
}

}  // namespace

std::vector<Note> TuneParser::Parse(std::string_view text) {
  std::vector<Note> notes;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
    if (c == 'M') {
      while (i < text.size() && text[i] == ' ') ++i;
      if (i >= text.size()) break;
      const char mode = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
      if (mode == 'N') normal_ = true;
      // MF (foreground) is the only way this player works; MB and MS are accepted and ignored.
    } else if (c == 'L') {
      const int n = ReadNumber(text, i, length_);
      if (n >= 1 && n <= 64) length_ = n;
    } else if (c == 'T') {
      const int n = ReadNumber(text, i, tempo_);
      if (n >= 32 && n <= 255) tempo_ = n;
    } else if (c >= 'A' && c <= 'G') {
      int semitone = kLetterSemitone[static_cast<std::size_t>(c - 'A')];
      if (i < text.size() && (text[i] == '#' || text[i] == '+')) {
        ++semitone;
        ++i;
      } else if (i < text.size() && text[i] == '-') {
        --semitone;
        ++i;
      }
      const double seconds = 240.0 / (tempo_ * length_);
      const double sound = normal_ ? seconds * 7 / 8 : seconds;
      notes.push_back(Note{FrequencyOf(semitone, octave_), sound, seconds - sound});
    }
    // Spaces and anything unknown are skipped.
  }
  return notes;
}

}  // namespace dyelist
