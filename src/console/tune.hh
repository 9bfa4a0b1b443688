#pragma once
// The note notation of PlayTune: MF, MN, L n, T n and the notes A-G with sharps and flats.

#include <string_view>
#include <vector>

#include "console/devices.hh"

namespace dyelist {

class TuneParser {
 public:
  // The notes of `text`. Length, tempo and articulation persist from one call to the next.
  std::vector<Note> Parse(std::string_view text);

  int Length() const { return length_; }
  int Tempo() const { return tempo_; }

 private:
  int length_ = 4;
  int tempo_ = 120;
  int octave_ = 4;
  bool normal_ = true;
};

}  // namespace dyelist
