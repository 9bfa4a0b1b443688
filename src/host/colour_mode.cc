/*
 * Derives the terminal profile from environment variables and the locale's character set. One
 * overload feeds the process's own values to the other, which settles the Linux console's traits,
 * then takes the colour depth from the first source with a usable answer. With none, 16 colours
 * remain.
 */
#include "host/colour_mode.hh"

#include <langinfo.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace dyelist {
namespace {

struct DepthName {
  std::string_view name;
  ColourDepth depth;
};

// Values of DYELIST_COLOURS, and of COLORTERM where they mean direct colour.
constexpr std::array<DepthName, 6> kOverrides = {{
    {"16", ColourDepth::kAnsi16},
    {"256", ColourDepth::k256},
    {"truecolor", ColourDepth::kTrueColour},
    {"truecolour", ColourDepth::kTrueColour},
    {"24bit", ColourDepth::kTrueColour},
    {"24-bit", ColourDepth::kTrueColour},
}};

// Matches whole names, case included, so "TrueColor" gives nothing.
std::optional<ColourDepth> Named(const char* value) {
  if (value == nullptr) return std::nullopt;
  for (const DepthName& d : kOverrides) {
    if (d.name == value) return d.depth;
  }
  return std::nullopt;
}

// Unset reads as empty, since a string_view must not be built from nullptr.
std::string_view Value(const EnvLookup& env, const char* name) {
  const char* v = env(name);
  return v == nullptr ? std::string_view{} : std::string_view{v};
}

}  // namespace

TerminalProfile DetectProfile(const EnvLookup& env, bool utf8_locale) {
  TerminalProfile p;
  p.utf8 = utf8_locale;
  const std::string_view term = Value(env, "TERM");
  const bool linux_console = term == "linux" || term.starts_with("linux-");
  if (linux_console) {
    // The Linux console maps 256 and direct colours to its 16 anyway, and shows bright
    // foregrounds through bold.
    p.bold_for_bright = true;
    p.cursor = CursorStyle::kLinux;
  }
  // An unknown override falls through to COLORTERM. A valid one wins even on the Linux console,
  // where COLORTERM's direct colour is ignored.
  if (std::optional<ColourDepth> forced = Named(env("DYELIST_COLOURS"))) {
    p.colours = *forced;
  } else if (const std::optional<ColourDepth> ct = Named(env("COLORTERM"));
             ct == ColourDepth::kTrueColour && !linux_console) {
    p.colours = ColourDepth::kTrueColour;
  } else if (term.find("256color") != std::string_view::npos) {
    p.colours = ColourDepth::k256;
  }
  return p;
}

TerminalProfile DetectProfile() {
  // Needs setlocale first; until then the "C" locale's character set is reported.
  const std::string_view codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset == "UTF-8" || codeset == "utf8" || codeset == "UTF8";
  return DetectProfile([](const char* name) { return std::getenv(name); }, utf8);
}

}  // namespace dyelist
