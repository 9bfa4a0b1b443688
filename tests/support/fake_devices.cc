#include "support/fake_devices.hh"

#include "console/clock.hh"

namespace dyelist::testing {

void ScriptedTerminal::Type(std::string_view chars) {
  for (char c : chars) keys_.push_back(Key::Char(static_cast<std::uint8_t>(c)));
}

void ScriptedTerminal::Present(const Screen& screen, bool urgent) {
  ++frames;
  if (urgent) ++urgent_frames;
  if (on_present) on_present(screen);
}

std::optional<Key> ScriptedTerminal::ReadKey(int timeout_ms) {
  if (keys_.empty()) {
    if (timeout_ms == 0) return std::nullopt;
    throw ScriptExhausted();
  }
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void FakeClock::Sleep(double seconds) {
  slept += seconds;
  now_ += static_cast<float>(seconds);
  if (now_ >= kSecondsPerDay) now_ -= kSecondsPerDay;
}

std::optional<int> TestRig::Run(Step first) {
  try {
    return RunSteps(program, first);
  } catch (const ScriptExhausted&) {
    return std::nullopt;
  }
}

}  // namespace dyelist::testing
