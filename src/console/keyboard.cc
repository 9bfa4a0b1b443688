#include "console/keyboard.hh"

#include <algorithm>

namespace dyelist {
namespace {

// A menu polls in a tight loop. The first empty poll returns at once; each further one waits for
// a key, twice as long as the one before, from 10 ms up to a second, so that a program with
// nothing to do but wait sleeps. A key (or a signal) ends the wait at once.
constexpr int kFirstIdleWaitMs = 10;
constexpr int kLongestIdleWaitMs = 1000;
constexpr std::size_t kSoftKeyLength = 15;

}  // namespace

Keyboard::Keyboard(KeySource& keys) : keys_(keys) {}

std::optional<Key> Keyboard::Take(int timeout_ms) {
  if (!pending_.empty()) {
    const std::uint8_t c = pending_.front();
    pending_.pop_front();
    return Key::Char(c);
  }
  std::optional<Key> key = keys_.ReadKey(timeout_ms);
  if (!key || !key->IsExtended()) return key;
  // Only F1 to F10 can carry a text.
  if (key->scan < scan::kF1 || key->scan > scan::kF10) return key;
  const std::string& text = soft_keys_[static_cast<std::size_t>(key->scan - scan::kF1)];
  if (text.empty()) return key;
  for (char c : text) {
    pending_.push_back(static_cast<std::uint8_t>(c));
  }
  const std::uint8_t first = pending_.front();
  pending_.pop_front();
  return Key::Char(first);
}

std::string Keyboard::PollKey() {
  std::optional<Key> key = Take(idle_wait_ms_);
  if (!key) {
    idle_wait_ms_ =
        idle_wait_ms_ == 0 ? kFirstIdleWaitMs : std::min(2 * idle_wait_ms_, kLongestIdleWaitMs);
    return {};
  }
  idle_wait_ms_ = 0;
  return key->Text();
}

Key Keyboard::WaitKey() {
  idle_wait_ms_ = 0;
  for (;;) {
    if (std::optional<Key> key = Take(-1)) return *key;
  }
}

void Keyboard::AssignSoftKey(int key, std::string_view text) {
  if (key < 1 || key > 10) return;
  soft_keys_[static_cast<std::size_t>(key - 1)] = std::string(text.substr(0, kSoftKeyLength));
  pending_.clear();
}

void Keyboard::DiscardTypeAhead() {
  pending_.clear();
  keys_.DiscardInput();
}

}  // namespace dyelist
