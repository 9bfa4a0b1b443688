#pragma once
// What the host terminal can show: its colour depth, how it makes bright colours and cursor
// shapes, and whether it takes UTF-8. Decided once at start from the environment.

#include <functional>

namespace dyelist {

enum class ColourDepth { kAnsi16, k256, kTrueColour };

enum class CursorStyle {
  kDecscusr,  // CSI n SP q, understood by xterm and its descendants, tmux and screen
  kLinux,     // CSI ? n c, the Linux console's own form
};

struct TerminalProfile {
  ColourDepth colours = ColourDepth::kAnsi16;
  bool bold_for_bright = false;  // 16 colours: bright foregrounds as bold 30-37, not 90-97
  CursorStyle cursor = CursorStyle::kDecscusr;
  bool utf8 = true;  // glyphs as UTF-8; otherwise printable ASCII stand-ins

  friend bool operator==(const TerminalProfile&, const TerminalProfile&) = default;
};

// Looks up an environment variable; nullptr when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

// The profile for the environment `env` and a locale whose character set is UTF-8 or not.
// DYELIST_COLOURS=16|256|truecolor overrides what COLORTERM and TERM suggest.
TerminalProfile DetectProfile(const EnvLookup& env, bool utf8_locale);

// The profile of this process: its environment and its locale (after setlocale).
TerminalProfile DetectProfile();

}  // namespace dyelist
