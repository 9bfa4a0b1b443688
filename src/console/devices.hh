#pragma once
// The host devices the console model drives. The real ones live in the host layer; tests use
// scripted and recording ones.

#include <optional>
#include <vector>

#include "console/keys.hh"

namespace dyelist {

class Screen;

// Where keys come from.
class KeySource {
 public:
  virtual ~KeySource() = default;

  // The next key, waiting up to `timeout_ms` (0: do not wait; negative: wait for ever).
  virtual std::optional<Key> ReadKey(int timeout_ms) = 0;

  // Drops every key typed so far, including what is still on its way (a key whose bytes have
  // not all come, keys the host has not delivered yet).
  virtual void DiscardInput() {
    while (ReadKey(0)) {
    }
  }
};

// The terminal: shows frames, rings the bell, delivers keys.
class Terminal : public KeySource {
 public:
  // Shows the screen. A non-urgent frame may be skipped to keep the frame rate bounded; an
  // urgent one (before a wait, at the end) is always drawn.
  virtual void Present(const Screen& screen, bool urgent) = 0;

  // Sounds the terminal's bell once, after the frame shown so far.
  virtual void Bell() = 0;

  // Something other than the program may have written to the terminal (a spooler's command that
  // asks for a password on it): the next frame is drawn whole, even if the screen has not
  // changed since the last one.
  virtual void Repaint() {}

  // True when the keys or the screen are not the console itself (redirected to or from a file
  // or a pipe): then nobody is there to answer a prompt, and the error report does not wait.
  virtual bool Redirected() const { return false; }
};

// The host's local clock.
class Clock {
 public:
  virtual ~Clock() = default;

  // Hours*3600 + minutes*60 + seconds + hundredths/100 of the local time.
  virtual float SecondsSinceMidnight() = 0;

  // Lets time pass while a loop waits on the clock.
  virtual void Sleep(double seconds) = 0;
};

// One note of a tune: a tone of `frequency_hz` for `sound_seconds`, then silence.
struct Note {
  double frequency_hz = 0;
  double sound_seconds = 0;
  double silent_seconds = 0;

  friend bool operator==(const Note&, const Note&) = default;
};

// The tone generator.
class ToneDevice {
 public:
  virtual ~ToneDevice() = default;

  // Plays the notes in order and returns when the last has been heard.
  virtual void Play(const std::vector<Note>& notes) = 0;
};

}  // namespace dyelist
