/*
 * Turns tune text into notes and checks each note's frequency and how its time divides into sound
 * and silence. A parser keeps length, tempo and articulation from one Parse call to the next, so
 * tests that rely on the defaults start with a fresh one, and one test reuses a parser to show
 * what carries over. A table of short texts, run as separately named tests, covers accidentals,
 * articulation, blanks and input that is skipped.
 */
#include "console/tune.hh"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace dyelist {
namespace {

constexpr char kProgramTune[] = " mf mn l64 t255 c c# d d+ e f f# g g# a a- a# b- b";

std::vector<double> Frequencies(const std::vector<Note>& notes) {
  std::vector<double> out;
  for (const Note& n : notes) out.push_back(n.frequency_hz);
  return out;
}

TEST(TuneParser, ProgramTuneGivesItsFourteenNotes) {
  TuneParser parser;
  const std::vector<Note> notes = parser.Parse(kProgramTune);
  EXPECT_EQ(Frequencies(notes), (std::vector<double>{1047, 1109, 1175, 1245, 1319, 1397, 1480, 1568,
                                                     1661, 1760, 1661, 1865, 1865, 1976}));
  // A whole note is four beats of 60 / tempo seconds, so a note lasts 240 / (tempo * length): here
  // 240 / 16320, about 0.0147 s. Fourteen of them give the 0.2059 s below.
  const double length = 240.0 / (255 * 64);
  for (const Note& n : notes) {
    EXPECT_DOUBLE_EQ(n.sound_seconds + n.silent_seconds, length);
    EXPECT_DOUBLE_EQ(n.sound_seconds, length * 7 / 8);
  }
  EXPECT_NEAR(TuneSeconds(notes), 0.2059, 0.0001);
}

struct ParseCase {
  const char* name;
  const char* text;
  std::vector<double> frequencies;
  double note_seconds;  // length of each note
  double sounding;      // part of it that sounds
};

// Each case starts from a fresh parser: length 4 at tempo 120 is half a second.
const ParseCase kParseCases[] = {
    {"flats_are_sharps_of_the_note_below",
     "d- e- g- a- b-",
     {1109, 1245, 1480, 1661, 1865},
     0.5,
     7.0 / 8},
    {"plus_and_hash_both_raise", "f+ f# c+", {1480, 1480, 1109}, 0.5, 7.0 / 8},
    {"either_case_and_blanks_anywhere",
     "L 1 6 T 2 4 0 A\tb C",
     {1760, 1976, 1047},
     240.0 / (240 * 16),
     7.0 / 8},
    {"sharp_of_b_and_flat_of_c_leave_the_octave", "b# c-", {2094, 988}, 0.5, 7.0 / 8},
    {"legato_sounds_whole_length", "ml t60 c", {1047}, 1.0, 1.0},
    {"staccato_sounds_three_quarters", "ms c", {1047}, 0.5, 3.0 / 4},
    {"background_mode_keeps_articulation", "ms mb mf c", {1047}, 0.5, 3.0 / 4},
    {"out_of_range_and_missing_numbers_change_nothing",
     "l0 l65 t31 t256 l t99999999999 c",
     {1047},
     0.5,
     7.0 / 8},
    {"unknown_letters_digits_and_signs_are_skipped",
     "o5 c8 # x. - p2 e",
     {1047, 1319},
     0.5,
     7.0 / 8},
    {"m_without_mode_does_not_eat_the_next_note", "mc m", {1047}, 0.5, 7.0 / 8},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

class TuneParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TuneParseTable, NotesAndLengths) {
  const ParseCase& c = GetParam();
  TuneParser parser;
  const std::vector<Note> notes = parser.Parse(c.text);
  // Comparing whole vectors checks the count too; the loop below would pass unnoticed over an
  // empty result.
  EXPECT_EQ(Frequencies(notes), c.frequencies);
  for (const Note& n : notes) {
    EXPECT_DOUBLE_EQ(n.sound_seconds + n.silent_seconds, c.note_seconds);
    EXPECT_DOUBLE_EQ(n.sound_seconds, c.note_seconds * c.sounding);
  }
}

// The case name becomes part of the test name, so it must be unique and hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TuneParseTable, ::testing::ValuesIn(kParseCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TuneParser, RangeEndsGiveLongestAndShortestNotes) {
  TuneParser parser;
  // The slowest setting gives 240 / (32 * 1) = 7.5 seconds.
  const std::vector<Note> notes = parser.Parse("l1 t32 c l64 t255 c");
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_DOUBLE_EQ(notes[0].sound_seconds + notes[0].silent_seconds, 7.5);
  EXPECT_DOUBLE_EQ(notes[1].sound_seconds + notes[1].silent_seconds, 240.0 / (255 * 64));
}

TEST(TuneParser, SettingsPersistBetweenCalls) {
  TuneParser parser;
  parser.Parse("l8 t60 ms");
  EXPECT_EQ(parser.Length(), 8);
  EXPECT_EQ(parser.Tempo(), 60);
  // Length 8 at tempo 60 is 240 / 480 = 0.5 s, and the staccato set earlier lets three quarters of
  // it, 0.375 s, sound.
  const std::vector<Note> later = parser.Parse("c");
  ASSERT_EQ(later.size(), 1u);
  EXPECT_DOUBLE_EQ(later[0].sound_seconds + later[0].silent_seconds, 0.5);
  EXPECT_DOUBLE_EQ(later[0].sound_seconds, 0.375);

  // The program's tune sets all it relies on, whatever came before.
  const std::vector<Note> tune = parser.Parse(kProgramTune);
  EXPECT_DOUBLE_EQ(tune[0].sound_seconds, 240.0 / (255 * 64) * 7 / 8);
  EXPECT_EQ(parser.Length(), 64);
  EXPECT_EQ(parser.Tempo(), 255);
}

TEST(TuneParser, EmptyAndBlankTextsPlayNothing) {
  TuneParser parser;
  EXPECT_TRUE(parser.Parse("").empty());
  EXPECT_TRUE(parser.Parse("   \t ").empty());
  EXPECT_DOUBLE_EQ(TuneSeconds({}), 0);
}

}  // namespace
}  // namespace dyelist
