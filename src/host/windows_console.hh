#pragma once
// The Windows console as the program's terminal: each frame drawn with the console's cell API
// at the top left of its window (only the cells that changed), keys read as the console's input
// records and turned into PC keys, and the console handed back as it was found on every way out
// (the last frame left on it, the cursor at the console's cursor, the modes, the cursor's size
// and the colours restored), a crash included.
//
// The console has no blinking attribute: while blinking cells are shown, a thread of the
// console's own redraws them at the PC's blink rate; otherwise it sleeps.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "console/devices.hh"
#include "host/console_cells.hh"
#include "host/frame.hh"
#include "host/windows_stop.hh"

namespace dyelist {

class WindowsConsole final : public Terminal {
 public:
  // True when standard input and output are both the console.
  static bool Available();

  // Takes over the console of standard input and output. `bell` rings the bell and says whether
  // it did; when it did not (no sound device), the console's own bell rings.
  WindowsConsole(ConsoleStop& stop, std::function<bool()> bell);
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  void Present(const Screen& screen, bool urgent) override;
  void Bell() override;
  std::optional<Key> ReadKey(int timeout_ms) override;
  void DiscardInput() override;

  // Hands the console back; done once, the destructor does it too.
  void Leave();

 private:
  struct Point {
    int x = 0;
    int y = 0;
  };

  // Reads every input record there is: keys into pending_, size changes acted on.
  void ReadInput();
  // Ends the run when a key that ends it at the notice is among the keys held.
  void TakeNoticeKeys();
  // Reads the window's size; true when it changed.
  bool CheckSize();
  // Draws frame_ (or the notice) as it should show now. Called with mutex_ held.
  void DrawLocked();
  void ClearWindowLocked();
  // Writes rows first_row..last_row, columns first..last (from 0) of `cells`.
  void WriteCellsLocked(const ConsoleCells& cells, int first_row, int last_row, int first,
                        int last);
  void BlinkLoop();

  ConsoleStop& stop_;
  std::function<bool()> bell_;
  void* in_;
  void* out_;

  std::mutex mutex_;  // the console's output and everything below, shared with the blink thread
  std::condition_variable blink_wake_;
  std::thread blink_thread_;
  bool quit_ = false;
  bool blink_shown_ = true;
  std::chrono::steady_clock::time_point next_blink_{};

  Frame frame_;
  bool has_frame_ = false;
  std::uint64_t drawn_revision_ = 0;
  std::chrono::steady_clock::time_point last_draw_{};
  ConsoleCells shown_{};
  bool shown_valid_ = false;  // false: what the console shows is not known, paint it all
  bool notice_shown_ = false;
  std::optional<bool> cursor_visible_;
  std::optional<CursorShape> cursor_shape_;

  Point origin_;  // the buffer position of the screen's top left cell
  int window_rows_ = 25;
  int window_columns_ = 80;
  bool too_small_ = false;

  std::deque<Key> pending_;
  bool left_ = false;
};

}  // namespace dyelist
