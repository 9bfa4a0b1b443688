/*
 * Selects the ANSI and the Wildcat colour sets in turn on one ColourCodes and checks the mode, the
 * slots in a table and the header line after each choice.
 */
#include "colouriser/colour_set.hh"

#include <gtest/gtest.h>

namespace dyelist {
namespace {

struct Slot {
  const char* name;
  // A pointer to member lets one loop check the same slot in either set.
  std::string ColourSet::*member;
  const char* ansi;
  const char* wildcat;
};

const Slot kSlots[] = {
    {"bright_white", &ColourSet::bright_white, "\x1b[1;37m", "@0F@"},
    {"yellow", &ColourSet::yellow, "\x1b[33m", "@0E@"},
    {"magenta", &ColourSet::magenta, "\x1b[35m", "@0D@"},
    {"cyan", &ColourSet::cyan, "\x1b[36m", "@0B@"},
    {"dark_cyan", &ColourSet::dark_cyan, "\x1b[0;36m", "@03@"},
    {"red", &ColourSet::red, "\x1b[31m", "@0C@"},
    {"blue", &ColourSet::blue, "\x1b[34m", "@09@"},
    {"green", &ColourSet::green, "\x1b[32m", "@0A@"},
    {"normal", &ColourSet::normal, "\x1b[0;37m", "@07@"},
};

void ExpectAnsi(const ColourCodes& codes) {
  EXPECT_EQ(codes.output_mode, OutputMode::kAnsi);
  for (const Slot& slot : kSlots) EXPECT_EQ(codes.colour_set.*slot.member, slot.ansi) << slot.name;
  EXPECT_EQ(HeaderLine(codes), "\x1b[2J\x1b[1;33;40m");
  // Four bytes for the clear and ten for the colours.
  EXPECT_EQ(HeaderLine(codes).size(), 14U);
}

void ExpectWildcat(const ColourCodes& codes) {
  EXPECT_EQ(codes.output_mode, OutputMode::kWildcat);
  for (const Slot& slot : kSlots) {
    EXPECT_EQ(codes.colour_set.*slot.member, slot.wildcat) << slot.name;
  }
  EXPECT_EQ(HeaderLine(codes), "@0E@@CLS@");
}

// Wildcat is selected both before and after ANSI, so a slot that either selection left alone would
// show the other set's code.
TEST(ColourSet, EachSelectionReplacesEverySlot) {
  ColourCodes codes;
  SelectWildcatSet(codes);
  ExpectWildcat(codes);
  SelectAnsiSet(codes);
  ExpectAnsi(codes);
  SelectWildcatSet(codes);
  ExpectWildcat(codes);
}

}  // namespace
}  // namespace dyelist
