/*
 * Runs DetectProfile over a table of made-up environments and compares the profile it gives with
 * the expected one. Each case holds its own variables and passes them in through a lookup
 * function, so the environment of the test process need not be touched. The cases fix which
 * variable wins: DYELIST_COLOURS over COLORTERM, and a COLORTERM of truecolor or 24bit over TERM,
 * except when TERM is linux.
 */
#include "host/colour_mode.hh"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace dyelist {
namespace {

TEST(DetectProfile, FromTheEnvironment) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    Env env;
    bool utf8;
    TerminalProfile profile;
  } cases[] = {
      {"nothing known", {}, true, {ColourDepth::kAnsi16}},
      {"plain xterm", {{"TERM", "xterm"}}, true, {ColourDepth::kAnsi16}},
      {"256color", {{"TERM", "xterm-256color"}}, true, {ColourDepth::k256}},
      {"tmux 256color", {{"TERM", "tmux-256color"}}, true, {ColourDepth::k256}},
      {"truecolor",
       {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}},
       true,
       {ColourDepth::kTrueColour}},
      {"24bit", {{"TERM", "xterm"}, {"COLORTERM", "24bit"}}, true, {ColourDepth::kTrueColour}},
      {"COLORTERM of another kind",
       {{"TERM", "xterm"}, {"COLORTERM", "rxvt"}},
       true,
       {ColourDepth::kAnsi16}},
      {"Linux console",
       {{"TERM", "linux"}, {"COLORTERM", "truecolor"}},
       true,
       {ColourDepth::kAnsi16, true, CursorStyle::kLinux}},
      {"override to 16",
       {{"TERM", "xterm-256color"}, {"DYELIST_COLOURS", "16"}},
       true,
       {ColourDepth::kAnsi16}},
      {"override to truecolor",
       {{"TERM", "xterm"}, {"DYELIST_COLOURS", "truecolor"}},
       true,
       {ColourDepth::kTrueColour}},
      {"override to 256",
       {{"COLORTERM", "truecolor"}, {"DYELIST_COLOURS", "256"}},
       true,
       {ColourDepth::k256}},
      {"unknown override ignored",
       {{"TERM", "xterm-256color"}, {"DYELIST_COLOURS", "lots"}},
       true,
       {ColourDepth::k256}},
      {"not UTF-8",
       {{"TERM", "xterm-256color"}},
       false,
       {ColourDepth::k256, false, CursorStyle::kDecscusr, false}},
  };
  for (const Case& c : cases) {
    const EnvLookup env = [&c](const char* name) -> const char* {
      auto it = c.env.find(name);
      // An unset variable gives nullptr, as getenv does, not an empty string. The pointer leads
      // into the case's own map, which stays unchanged while DetectProfile runs.
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(DetectProfile(env, c.utf8), c.profile) << c.name;
  }
}

}  // namespace
}  // namespace dyelist
