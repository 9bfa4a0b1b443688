#pragma once
// Keys written as text, for tests. A character stands for itself; a PC key is named in angle
// brackets: <up> <down> <left> <right> <home> <end> <pgup> <pgdn> <ins> <del>, <f1> to <f12>,
// <ctrl-left> <ctrl-right> <ctrl-home> <ctrl-end> <ctrl-pgup> <ctrl-pgdn>, <ctrl-a> to <ctrl-z>
// (characters 1 to 26), <ret> <esc> <tab> <bs>, and <lt> for a "<". "<down><down><ret>" is Down
// twice, then Enter.

#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hh"

namespace dyelist::testing {

// The keys the text names, as the keyboard reports them. A name not in the list is a fault in
// the test: std::invalid_argument.
std::vector<Key> Keys(std::string_view text);

// The bytes xterm sends for the same keys, for the real program on a pseudo-terminal.
std::string XtermBytes(std::string_view text);

}  // namespace dyelist::testing
