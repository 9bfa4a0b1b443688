/*
 * Turns a test's key text into either key codes or terminal bytes, with one parser for both so
 * that the two readings cannot drift apart. ForEachKey walks the text and hands each key to a
 * callback as a NamedKey, which holds both forms; Keys collects the one and XtermBytes joins the
 * other. Plain characters and control letters are built on the spot, and other names come from
 * kNamedKeys. A bad name throws, and the keys gathered before it are lost with the caller's local
 * result.
 */
#include "support/key_text.hh"

#include <array>
#include <stdexcept>

namespace dyelist::testing {
namespace {

struct NamedKey {
  std::string_view name;
  Key key;
  std::string_view xterm;  // what xterm sends for it
};

// The count is part of the type: a row added without raising 33 does not compile. Names must stay
// distinct, as the lookup keeps the last match.
constexpr std::array<NamedKey, 33> kNamedKeys = {{
    {"up", Key::Extended(scan::kUp), "\x1b[A"},
    {"down", Key::Extended(scan::kDown), "\x1b[B"},
    {"right", Key::Extended(scan::kRight), "\x1b[C"},
    {"left", Key::Extended(scan::kLeft), "\x1b[D"},
    {"home", Key::Extended(scan::kHome), "\x1b[H"},
    {"end", Key::Extended(scan::kEnd), "\x1b[F"},
    {"pgup", Key::Extended(scan::kPageUp), "\x1b[5~"},
    {"pgdn", Key::Extended(scan::kPageDown), "\x1b[6~"},
    {"ins", Key::Extended(scan::kIns), "\x1b[2~"},
    {"del", Key::Extended(scan::kDel), "\x1b[3~"},
    {"f1", Key::Extended(scan::kF1), "\x1bOP"},
    {"f2", Key::Extended(scan::kF2), "\x1bOQ"},
    {"f3", Key::Extended(scan::kF3), "\x1bOR"},
    {"f4", Key::Extended(scan::kF4), "\x1bOS"},
    {"f5", Key::Extended(scan::kF5), "\x1b[15~"},
    {"f6", Key::Extended(scan::kF6), "\x1b[17~"},
    {"f7", Key::Extended(scan::kF7), "\x1b[18~"},
    {"f8", Key::Extended(scan::kF8), "\x1b[19~"},
    {"f9", Key::Extended(scan::kF9), "\x1b[20~"},
    {"f10", Key::Extended(scan::kF10), "\x1b[21~"},
    {"f11", Key::Extended(scan::kF11), "\x1b[23~"},
    {"f12", Key::Extended(scan::kF12), "\x1b[24~"},
    {"ctrl-left", Key::Extended(scan::kCtrlLeft), "\x1b[1;5D"},
    {"ctrl-right", Key::Extended(scan::kCtrlRight), "\x1b[1;5C"},
    {"ctrl-home", Key::Extended(scan::kCtrlHome), "\x1b[1;5H"},
    {"ctrl-end", Key::Extended(scan::kCtrlEnd), "\x1b[1;5F"},
    {"ctrl-pgup", Key::Extended(scan::kCtrlPageUp), "\x1b[5;5~"},
    {"ctrl-pgdn", Key::Extended(scan::kCtrlPageDown), "\x1b[6;5~"},
    {"ret", Key::Char(chr::kEnter), "\r"},
    {"esc", Key::Char(chr::kEsc), "\x1b"},
    {"tab", Key::Char(chr::kTab), "\t"},
    {"bs", Key::Char(chr::kBackspace), "\x7f"},
    {"lt", Key::Char('<'), "<"},
}};

// Calls `each` with every key of `text`, named or not.
template <typename F>
void ForEachKey(std::string_view text, F&& each) {
  // In "a<up>", the "a" moves `at` to 1; the name then runs from 2 up to the ">" at 4, and `at`
  // becomes 5, the end.
  for (std::size_t at = 0; at < text.size();) {
    // Only "<" is special here: a ">" outside a name stands for itself.
    if (text[at] != '<') {
      const char c = text[at++];
      // The view points into `text` and has no name. The cast to an unsigned byte keeps codes
      // above 127 from turning negative where char is signed.
      each(NamedKey{
          {}, Key::Char(static_cast<std::uint8_t>(c)), std::string_view(&text[at - 1], 1)});
      continue;
    }
    const std::size_t close = text.find('>', at);
    if (close == std::string_view::npos) {
      throw std::invalid_argument("a key name without its '>' in \"" + std::string(text) + "\"");
    }
    const std::string_view name = text.substr(at + 1, close - at - 1);
    at = close + 1;
    // The length of 6 lets in one letter only, so <ctrl-left> goes on to the table. Capitals are
    // not taken: <ctrl-A> throws.
    if (name.size() == 6 && name.starts_with("ctrl-") && name[5] >= 'a' && name[5] <= 'z') {
      // A control character: Ctrl+A is 1, Ctrl+Z 26.
      const char control = static_cast<char>(name[5] - 'a' + 1);
      // The view is of a local variable, so a callback must copy the bytes before it returns, as
      // += does. For <ctrl-m>, 'm' - 'a' + 1 is 13, the same byte as <ret> sends.
      each(NamedKey{name, Key::Char(static_cast<std::uint8_t>(control)),
                    std::string_view(&control, 1)});
      continue;
    }
    const NamedKey* found = nullptr;
    for (const NamedKey& named : kNamedKeys) {
      if (named.name == name) found = &named;
    }
    // An empty name, "<>", ends here too.
    if (found == nullptr)
      throw std::invalid_argument("no key is named <" + std::string(name) + ">");
    each(*found);
  }
}

}  // namespace

std::vector<Key> Keys(std::string_view text) {
  std::vector<Key> keys;
  ForEachKey(text, [&keys](const NamedKey& named) { keys.push_back(named.key); });
  return keys;
}

std::string XtermBytes(std::string_view text) {
  std::string bytes;
  ForEachKey(text, [&bytes](const NamedKey& named) { bytes += named.xterm; });
  return bytes;
}

}  // namespace dyelist::testing
