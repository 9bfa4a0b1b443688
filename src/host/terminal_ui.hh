#pragma once
// The real terminal: the console's frames drawn at the top left of the user's terminal, its
// keys decoded into PC keys, raw mode for the whole run and the terminal handed back as it was
// found, with the last screen left readable and the shell continuing at the console's cursor.
//
// A terminal smaller than 80x25 is asked once to become that size, and given its own size back
// at the end if it did. One of 24 rows shows the screen through a view of 24 rows that follows
// the cursor and the rows being written; one smaller still shows a notice to enlarge it, at
// which F10, Esc and q end the run.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "console/devices.hh"
#include "console/stop_request.hh"
#include "host/colour_mode.hh"
#include "host/frame.hh"
#include "host/key_decoder.hh"
#include "host/renderer.hh"
#include "host/signals.hh"
#include "host/tty.hh"

namespace dyelist {

class TerminalUi : public Terminal {
 public:
  // The rows of the view through which a terminal one row short shows the screen.
  static constexpr int kViewRows = Screen::kRows - 1;

  // Takes over the terminal on `in_fd` and `out_fd`: raw mode and the signal handlers. `stop` is
  // the run's stop request: a stop ends every frame and wait, and a terminal found gone asks
  // for one as a hang-up does.
  TerminalUi(int in_fd, int out_fd, TerminalProfile profile, StopRequest& stop);
  ~TerminalUi() override;

  void Present(const Screen& screen, bool urgent) override;
  void Bell() override;
  void Repaint() override { repaint_ = true; }
  std::optional<Key> ReadKey(int timeout_ms) override;
  // Also what the decoder holds (a lone Esc waiting for its timeout) and what the terminal has
  // queued but not delivered.
  void DiscardInput() override;

  // Hands the terminal back: the last frame stays, attributes and cursor shape are reset, the
  // cursor is shown at the console's cursor, the modes are those found at start. Done once;
  // the destructor does it too.
  void Leave();

 private:
  void HandleSignals();
  void CheckSize();
  // Asks a terminal smaller than the screen to become 80x25.
  void AskForScreenSize();
  // What gives the terminal its own size back, if it took the one asked for and kept it.
  void AppendSizeBack(std::string& out) const;
  // The rows of a 24-row view after `next`, which follows `previous` (nullptr: the first).
  int ViewFirstRow(const Frame* previous, const Frame& next) const;
  // While the notice is up: keys are held for later, except those that end the run.
  void TakeNoticeKeys(bool timed_out);
  void PollNoticeKeys();
  void Draw();
  void AppendNotice(std::string& out) const;
  // Writes to the terminal; a terminal that has gone ends the run as a hang-up does.
  void Send(const std::string& bytes);
  void ReadInput();
  bool EscDue(std::chrono::steady_clock::time_point now) const;
  // The terminal has gone (or a write to it was given up): the run ends by the stop already
  // asked for, else as by a hang-up.
  [[noreturn]] void EndForLostTerminal();

  StopRequest& stop_;
  Tty tty_;
  Renderer renderer_;
  KeyDecoder decoder_;
  SignalHandlers signals_;
  Frame frame_;
  bool has_frame_ = false;
  std::uint64_t drawn_revision_ = 0;
  bool repaint_ = true;
  bool too_small_ = false;
  bool view_ = false;  // one row short: the frame through a view of 24 rows
  int view_first_row_ = 1;
  TerminalSize size_{Screen::kRows, Screen::kColumns};
  std::optional<TerminalSize> size_found_;  // before the size was asked for
  std::optional<TerminalSize> size_asked_;
  std::deque<Key> held_;                  // typed while the notice was up
  std::chrono::nanoseconds last_draw_{};  // on the coarse monotonic clock
  std::chrono::steady_clock::time_point last_byte_{};
  bool left_ = false;
};

}  // namespace dyelist
