/*
 * Implements the scripted terminal, the fake clock and the rig that runs program steps on them.
 * Keys wait in one queue, with empty entries as pauses, and a second queue is released only when
 * the program is ready to wait. When both run out, a waiting read throws ScriptExhausted, which
 * TestRig::Run turns into an empty status.
 */
#include "support/fake_devices.hh"

#include "console/clock.hh"
#ifdef _WIN32
#include "host/windows_printer_port.hh"
#else
#include "host/posix_printer_port.hh"
#endif

namespace dyelist::testing {

void ScriptedTerminal::Type(std::string_view chars) {
  for (char c : chars) keys_.push_back(Key::Char(static_cast<std::uint8_t>(c)));
}

void ScriptedTerminal::TypeLater(std::string_view chars) {
  for (char c : chars) later_.push_back(Key::Char(static_cast<std::uint8_t>(c)));
}

void ScriptedTerminal::Present(const Screen& screen, bool urgent) {
  // Recorded before the early returns, so an urgent request counts even when the unchanged screen
  // is not drawn again.
  if (urgent) urgent_revision = screen.Revision();
  if (has_frame_ && screen.Revision() == drawn_revision_) return;
  // A skipped frame leaves drawn_revision_ as it was, so the change is still drawn by a later
  // urgent call.
  if (!urgent && busy) return;
  has_frame_ = true;
  drawn_revision_ = screen.Revision();
  Drawn(screen, urgent);
}

void ScriptedTerminal::Drawn(const Screen& screen, bool urgent) {
  ++frames;
  if (urgent) ++urgent_frames;
  if (on_present) on_present(screen);
}

std::size_t ScriptedTerminal::KeysLeft() const {
  std::size_t n = 0;
  for (const std::optional<Key>& key : keys_) n += key.has_value() ? 1 : 0;
  return n;
}

std::optional<Key> ScriptedTerminal::ReadKey(int timeout_ms) {
  read_waits.push_back(timeout_ms);
  // A negative timeout passes over all leading pauses; any other timeout uses up one pause and
  // reports no key, so the keys behind it are found by the next read.
  while (!keys_.empty() && !keys_.front()) {
    keys_.pop_front();
    // A look that does not wait for ever finds nothing during the pause.
    if (timeout_ms >= 0) return std::nullopt;
  }
  if (keys_.empty() && timeout_ms != 0) {
    keys_.assign(later_.begin(), later_.end());
    later_.clear();
  }
  if (keys_.empty()) {
    if (timeout_ms == 0) return std::nullopt;
    throw ScriptExhausted();
  }
  const Key key = *keys_.front();
  keys_.pop_front();
  return key;
}

void FakeClock::Sleep(double seconds) {
  slept += seconds;
  ++sleeps;
  now_ += static_cast<float>(seconds);
  // Wraps at midnight: 20 seconds slept from 86390 leaves 10. One subtraction is enough for sleeps
  // shorter than a day.
  if (now_ >= kSecondsPerDay) now_ -= kSecondsPerDay;
}

TestRig::TestRig(PrinterPort* printer_port)
    : files(stop, dir.path()),
      con({terminal, clock, tones, files, printer_port != nullptr ? *printer_port : printer, stop}),
      program(con) {}

TestRig::TestRig(std::string_view printer_setting)
    : files(stop, dir.path()),
      real_printer(MakePrinterPort(printer_setting, stop)),
      con({terminal, clock, tones, files, *real_printer, stop}),
      program(con) {}

std::optional<int> TestRig::Run(Step first) {
  try {
    return RunSteps(program, first);
  } catch (const ScriptExhausted&) {
    return std::nullopt;
  }
}

namespace {

Step RunBody(Program& program, int) {
  (*static_cast<RigProgram&>(program).body)(program);
  return Step::End();
}

}  // namespace

std::optional<int> TestRig::Run(const std::function<void(Program&)>& body) {
  // The previous body is put back afterwards, so a body may itself call Run with another one.
  const auto* outer = program.body;
  program.body = &body;
  std::optional<int> status = Run(Step::To(RunBody));
  program.body = outer;
  return status;
}

}  // namespace dyelist::testing
