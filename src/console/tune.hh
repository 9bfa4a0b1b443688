#pragma once
// The note notation of PlayTune.
//
//   MF, MB      play in the foreground (MB is accepted; every tune plays before the call returns)
//   MN, ML, MS  articulation: a note sounds 7/8 (normal), all (legato) or 3/4 (staccato) of its
//               length and is silent for the rest
//   L n         note length 1/n of a whole note, n 1-64
//   T n         tempo, n quarter notes per minute, n 32-255
//   A-G         a note of octave 4; a following "#" or "+" raises it a semitone, "-" lowers it
//
// Letters may be of either case and blanks are ignored everywhere, also inside a number. Length,
// tempo and articulation persist from one call to the next. What the notation does not define
// changes nothing: an L or T with no number or a number out of range leaves its setting as it
// was, and any other character (unknown letters, digits of their own, stray signs) is skipped.

#include <string_view>
#include <vector>

#include "console/devices.hh"

namespace dyelist {

class TuneParser {
 public:
  // The notes of `text`, in order.
  std::vector<Note> Parse(std::string_view text);

  int Length() const { return length_; }
  int Tempo() const { return tempo_; }

 private:
  int length_ = 4;
  int tempo_ = 120;
  double sounding_ = 7.0 / 8.0;
};

// How long the notes take to play, silences included.
double TuneSeconds(const std::vector<Note>& notes);

}  // namespace dyelist
