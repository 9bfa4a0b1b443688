/*
 * Draws into the screen held in memory, then presents it to the terminal: without urgency after
 * each drawing call here, urgently before a bell, tune or sleep.
 */
#include "console/console.hh"

namespace dyelist {
// `keys_` gets the console while it is still being built, so its constructor may only store the
// reference.
Console::Console(ConsoleDevices devices)
    : devices_(devices),
      keys_(*this),
      keyboard_(keys_),
      editor_(screen_, keyboard_),
      files_(devices.files, devices.printer, devices.stop) {
  screen_.SetBellHandler([this] {
    // The bell sounds after everything drawn before it has been shown.
    devices_.terminal.Present(screen_, /*urgent=*/true);
    devices_.terminal.Bell();
  });
}

void Console::ClearScreen() {
  screen_.ClearScreen();
  Drawn();
}

void Console::Put(std::string_view text) {
  screen_.Put(text);
  Drawn();
}

void Console::PutLine(std::string_view text) {
  screen_.PutLine(text);
  Drawn();
}

void Console::TabTo(int n) {
  screen_.TabTo(n);
  Drawn();
}

void Console::PutNumber(float value) {
  screen_.PutNumber(value);
  Drawn();
}

// Flushes first, so that what was drawn is presented before the notes start.
void Console::PlayTune(std::string_view notes) {
  Flush();
  devices_.tones.Play(tune_.Parse(notes));
}

void Console::Idle(double seconds) {
  Flush();
  devices_.clock.Sleep(seconds);
}

}  // namespace dyelist
