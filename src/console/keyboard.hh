#pragma once
// The keyboard: PollKey, the soft keys F1-F10 and the pending soft key text.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/devices.hh"
#include "console/keys.hh"

namespace dyelist {

class Keyboard {
 public:
  explicit Keyboard(KeySource& keys);

  // The empty text when no key is waiting; otherwise one key as one character, or character 0
  // and the scan code. A soft key with text gives its characters one per call. After an empty
  // poll the next one waits for a key, a run of them longer and longer, up to a second: a loop
  // that only polls sleeps, and still gets a key as soon as it is typed.
  std::string PollKey();

  // Waits for the next key; soft key text comes one character at a time, as if typed.
  Key WaitKey();

  // Stores the first 15 characters of `text` for F1-F10 (key 1-10). Soft key text still pending
  // from an earlier press is dropped with the old assignment.
  void AssignSoftKey(int key, std::string_view text);

  // Drops every key already typed and any pending soft key text.
  void DiscardTypeAhead();

 private:
  std::optional<Key> Take(int timeout_ms);

  KeySource& keys_;
  std::array<std::string, 10> soft_keys_{};  // F1 to F10
  std::deque<std::uint8_t> pending_;
  int idle_wait_ms_ = 0;  // how long the next poll waits for a key
};

}  // namespace dyelist
