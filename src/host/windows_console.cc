#include "host/windows_console.hh"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <exception>
#include <stdexcept>
#include <vector>

#include "console/program_exit.hh"
#include "console/screen.hh"
#include "host/console_key_map.hh"
#include "host/size_notice.hh"

namespace dyelist {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The console's cursor sizes (percent of the cell, from the bottom): Windows' own small cursor
// for overwrite mode, the PC's lower half block for insert mode.
constexpr DWORD kUnderlineCursor = 25;
constexpr DWORD kHalfBlockCursor = 50;
// The most keys held while the notice is up.
constexpr std::size_t kMostHeld = 256;
// What a cleared cell holds: a space in light grey on black.
constexpr WORD kPlainAttribute = 7;

// The console as it was found, for every way out: the destructor, and a crash, which cannot
// reach the object.
struct FoundConsole {
  HANDLE in = nullptr;
  HANDLE out = nullptr;
  DWORD in_mode = 0;
  DWORD out_mode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  WORD attributes = kPlainAttribute;
  std::atomic<int> origin_y{0};  // the frame's top row in the buffer
};

FoundConsole g_found;
std::atomic<bool> g_taken{false};
std::atomic<bool> g_handed_back{true};
LPTOP_LEVEL_EXCEPTION_FILTER g_previous_filter = nullptr;
std::terminate_handler g_previous_terminate = nullptr;

void RestoreModes() {
  SetConsoleMode(g_found.in, g_found.in_mode);
  SetConsoleMode(g_found.out, g_found.out_mode);
  SetConsoleCursorInfo(g_found.out, &g_found.cursor);
  SetConsoleTextAttribute(g_found.out, g_found.attributes);
}

// A crash: the frame's state is not known. The modes go back, and the cursor goes below the
// frame, where the shell can carry on.
void EmergencyHandBack() {
  if (g_handed_back.exchange(true)) return;
  RestoreModes();
  COORD below{0, static_cast<SHORT>(g_found.origin_y.load() + Screen::kRows - 1)};
  SetConsoleCursorPosition(g_found.out, below);
  DWORD written = 0;
  WriteConsoleW(g_found.out, L"\r\n", 2, &written, nullptr);
}

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* info) {
  EmergencyHandBack();
  return g_previous_filter != nullptr ? g_previous_filter(info) : EXCEPTION_CONTINUE_SEARCH;
}

[[noreturn]] void Terminated() {
  EmergencyHandBack();
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

std::optional<CONSOLE_SCREEN_BUFFER_INFO> BufferInfo(HANDLE out) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(out, &info)) return std::nullopt;
  return info;
}

}  // namespace

bool WindowsConsole::Available() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

WindowsConsole::WindowsConsole(ConsoleStop& stop, std::function<bool()> bell)
    : stop_(stop),
      bell_(std::move(bell)),
      in_(GetStdHandle(STD_INPUT_HANDLE)),
      out_(GetStdHandle(STD_OUTPUT_HANDLE)) {
  if (g_taken.exchange(true)) throw std::logic_error("a second WindowsConsole");
  g_found.in = in_;
  g_found.out = out_;
  if (!GetConsoleMode(in_, &g_found.in_mode) || !GetConsoleMode(out_, &g_found.out_mode)) {
    g_taken.store(false);
    throw std::runtime_error("standard input and output must be a console");
  }
  if (!GetConsoleCursorInfo(out_, &g_found.cursor)) g_found.cursor = {kUnderlineCursor, TRUE};
  if (const auto info = BufferInfo(out_)) g_found.attributes = info->wAttributes;
  // Keys as records, Ctrl+C as the stop request, size changes as events; the user's choice of
  // selecting with the mouse stays.
  const DWORD keep = g_found.in_mode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
  SetConsoleMode(in_, keep | ENABLE_EXTENDED_FLAGS | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT);
  SetConsoleMode(out_, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
  g_handed_back.store(false);
  g_previous_filter = SetUnhandledExceptionFilter(CrashFilter);
  g_previous_terminate = std::set_terminate(Terminated);
  CheckSize();
  blink_thread_ = std::thread([this] { BlinkLoop(); });
}

WindowsConsole::~WindowsConsole() {
  Leave();
  SetUnhandledExceptionFilter(g_previous_filter);
  std::set_terminate(g_previous_terminate);
  g_taken.store(false);
}

void WindowsConsole::Leave() {
  if (left_) return;
  left_ = true;
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  blink_wake_.notify_all();
  if (blink_thread_.joinable()) blink_thread_.join();
  const std::lock_guard lock(mutex_);
  if (g_handed_back.exchange(true)) return;
  COORD cursor{static_cast<SHORT>(origin_.x), static_cast<SHORT>(origin_.y)};
  if (has_frame_) {
    if (too_small_) {
      // The frame cannot be shown whole: the notice goes and the cursor is at the top.
      ClearWindowLocked();
    } else {
      // The last frame stays, blinking cells shown.
      blink_shown_ = true;
      DrawLocked();
      cursor.X = static_cast<SHORT>(origin_.x + frame_.cursor_column - 1);
      cursor.Y = static_cast<SHORT>(origin_.y + frame_.cursor_row - 1);
    }
  }
  RestoreModes();
  SetConsoleCursorPosition(out_, cursor);
}

void WindowsConsole::Present(const Screen& screen, bool urgent) {
  stop_.ThrowIfRequested();
  // The run may be busy (a conversion) and wait for no key: the notice's keys are looked at here.
  if (too_small_) {
    ReadInput();
    TakeNoticeKeys();
  }
  if (has_frame_ && screen.Revision() == drawn_revision_) return;
  const SteadyClock::time_point now = SteadyClock::now();
  if (!urgent && has_frame_ && now - last_draw_ < kFrameInterval) return;
  const std::lock_guard lock(mutex_);
  frame_ = Frame::Of(screen);
  has_frame_ = true;
  drawn_revision_ = screen.Revision();
  last_draw_ = now;
  CheckSize();
  DrawLocked();
}

void WindowsConsole::Bell() {
  stop_.ThrowIfRequested();
  if (bell_ && bell_()) return;
  // The console's own bell: Windows' sound for it, or the bell of the terminal that shows the
  // console.
  DWORD written = 0;
  WriteConsoleW(out_, L"\a", 1, &written, nullptr);
}

std::optional<Key> WindowsConsole::ReadKey(int timeout_ms) {
  const SteadyClock::time_point deadline =
      timeout_ms < 0 ? SteadyClock::time_point::max()
                     : SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
  bool polled = false;
  for (;;) {
    stop_.ThrowIfRequested();
    // While the notice is up, keys wait: nobody can see what they would do. Only those that end
    // the run are acted on.
    if (too_small_) {
      TakeNoticeKeys();
    } else if (!pending_.empty()) {
      const Key key = pending_.front();
      pending_.pop_front();
      return key;
    }
    const SteadyClock::time_point now = SteadyClock::now();
    if (polled && now >= deadline) return std::nullopt;
    DWORD wait_ms = INFINITE;
    if (deadline != SteadyClock::time_point::max()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      wait_ms = static_cast<DWORD>(std::clamp<long long>(left, 0, 1'000'000));
    }
    const HANDLE waits[2] = {in_, stop_.Event()};
    const DWORD ready = WaitForMultipleObjects(2, waits, FALSE, wait_ms);
    polled = true;
    if (ready == WAIT_OBJECT_0) ReadInput();
    if (ready == WAIT_FAILED) {
      // The console has gone: the run ends as when its window is closed.
      stop_.Request(SIGTERM);
    }
  }
}

void WindowsConsole::TakeNoticeKeys() {
  for (const Key& key : pending_) {
    if (EndsAtNotice(key)) throw ProgramExit{0};
  }
}

void WindowsConsole::DiscardInput() {
  ReadInput();
  FlushConsoleInputBuffer(in_);
  pending_.clear();
}

void WindowsConsole::ReadInput() {
  INPUT_RECORD records[64];
  bool resized = false;
  for (;;) {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(in_, &count)) {
      stop_.Request(SIGTERM);
      return;
    }
    if (count == 0) break;
    DWORD read = 0;
    if (!ReadConsoleInputW(in_, records, std::min<DWORD>(count, 64), &read) || read == 0) {
      stop_.Request(SIGTERM);
      return;
    }
    for (DWORD i = 0; i < read; ++i) {
      const INPUT_RECORD& record = records[i];
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        resized = true;
        continue;
      }
      if (record.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
      const std::optional<Key> key =
          MapConsoleKey({.down = k.bKeyDown != 0,
                         .virtual_key = k.wVirtualKeyCode,
                         .scan_code = k.wVirtualScanCode,
                         .character = static_cast<char16_t>(k.uChar.UnicodeChar),
                         .control_state = k.dwControlKeyState});
      if (!key) continue;
      for (WORD n = std::max<WORD>(k.wRepeatCount, 1); n > 0 && pending_.size() < kMostHeld; --n) {
        pending_.push_back(*key);
      }
    }
  }
  if (resized) {
    const std::lock_guard lock(mutex_);
    if (CheckSize() && has_frame_) DrawLocked();
  }
}

bool WindowsConsole::CheckSize() {
  const std::optional<CONSOLE_SCREEN_BUFFER_INFO> info = BufferInfo(out_);
  if (!info) return false;
  const int rows = info->srWindow.Bottom - info->srWindow.Top + 1;
  const int columns = info->srWindow.Right - info->srWindow.Left + 1;
  // The screen goes at the window's top left, and stays there until the window changes.
  const Point origin{info->srWindow.Left, info->srWindow.Top};
  if (rows == window_rows_ && columns == window_columns_ && origin.x == origin_.x &&
      origin.y == origin_.y && has_frame_) {
    return false;
  }
  window_rows_ = rows;
  window_columns_ = columns;
  origin_ = origin;
  g_found.origin_y.store(origin.y);
  too_small_ = rows < Screen::kRows || columns < Screen::kColumns;
  // What the window shows now is anybody's guess: paint it all.
  shown_valid_ = false;
  notice_shown_ = false;
  return true;
}

void WindowsConsole::ClearWindowLocked() {
  for (int row = 0; row < window_rows_; ++row) {
    const COORD at{static_cast<SHORT>(origin_.x), static_cast<SHORT>(origin_.y + row)};
    DWORD done = 0;
    FillConsoleOutputCharacterW(out_, L' ', static_cast<DWORD>(window_columns_), at, &done);
    FillConsoleOutputAttribute(out_, kPlainAttribute, static_cast<DWORD>(window_columns_), at,
                               &done);
  }
}

void WindowsConsole::WriteCellsLocked(const ConsoleCells& cells, int first_row, int last_row,
                                      int first, int last) {
  const int width = last - first + 1;
  const int height = last_row - first_row + 1;
  std::vector<CHAR_INFO> buffer;
  buffer.reserve(static_cast<std::size_t>(width * height));
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = first; column <= last; ++column) {
      const ConsoleCell& c = cells[static_cast<std::size_t>(row * Screen::kColumns + column)];
      CHAR_INFO info{};
      info.Char.UnicodeChar = static_cast<WCHAR>(c.character);
      info.Attributes = c.attribute;
      buffer.push_back(info);
    }
  }
  SMALL_RECT region{static_cast<SHORT>(origin_.x + first),
                    static_cast<SHORT>(origin_.y + first_row), static_cast<SHORT>(origin_.x + last),
                    static_cast<SHORT>(origin_.y + last_row)};
  WriteConsoleOutputW(out_, buffer.data(),
                      COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)}, COORD{0, 0},
                      &region);
}

void WindowsConsole::DrawLocked() {
  if (too_small_) {
    if (!notice_shown_) {
      ClearWindowLocked();
      for (const NoticeLine& line :
           LayOutSizeNotice(window_rows_, window_columns_, Screen::kRows)) {
        const std::wstring text(line.text.begin(), line.text.end());
        const COORD at{static_cast<SHORT>(origin_.x + line.column - 1),
                       static_cast<SHORT>(origin_.y + line.row - 1)};
        DWORD done = 0;
        WriteConsoleOutputCharacterW(out_, text.c_str(), static_cast<DWORD>(text.size()), at,
                                     &done);
      }
      notice_shown_ = true;
      const CONSOLE_CURSOR_INFO hidden{g_found.cursor.dwSize, FALSE};
      SetConsoleCursorInfo(out_, &hidden);
      cursor_visible_ = false;
    }
    return;
  }
  const ConsoleCells cells = ConsoleCellsOf(frame_, blink_shown_);
  if (!shown_valid_) {
    // A window larger than the screen shows nothing else.
    ClearWindowLocked();
    WriteCellsLocked(cells, 0, Screen::kRows - 1, 0, Screen::kColumns - 1);
  } else {
    for (const CellRun& run : ChangedRuns(shown_, cells)) {
      WriteCellsLocked(cells, run.row, run.row, run.first, run.last);
    }
  }
  shown_ = cells;
  shown_valid_ = true;
  if (frame_.cursor_visible) {
    if (cursor_visible_ != true || cursor_shape_ != frame_.shape) {
      const CONSOLE_CURSOR_INFO info{
          frame_.shape == CursorShape::kHalfBlock ? kHalfBlockCursor : kUnderlineCursor, TRUE};
      SetConsoleCursorInfo(out_, &info);
      cursor_visible_ = true;
      cursor_shape_ = frame_.shape;
    }
    SetConsoleCursorPosition(out_, COORD{static_cast<SHORT>(origin_.x + frame_.cursor_column - 1),
                                         static_cast<SHORT>(origin_.y + frame_.cursor_row - 1)});
  } else if (cursor_visible_ != false) {
    const CONSOLE_CURSOR_INFO hidden{g_found.cursor.dwSize, FALSE};
    SetConsoleCursorInfo(out_, &hidden);
    cursor_visible_ = false;
  }
  // The blink thread runs while blinking cells are shown.
  if (HasBlinkingCells(frame_)) blink_wake_.notify_all();
}

void WindowsConsole::BlinkLoop() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    const bool blinking = has_frame_ && !too_small_ && HasBlinkingCells(frame_);
    if (!blinking) {
      blink_shown_ = true;
      next_blink_ = {};
      blink_wake_.wait(lock);
      continue;
    }
    const SteadyClock::time_point now = SteadyClock::now();
    if (next_blink_ == SteadyClock::time_point{}) next_blink_ = now + kBlinkHalfPeriod;
    if (now < next_blink_) {
      blink_wake_.wait_until(lock, next_blink_);
      continue;
    }
    blink_shown_ = !blink_shown_;
    next_blink_ += kBlinkHalfPeriod;
    if (next_blink_ < now) next_blink_ = now + kBlinkHalfPeriod;
    DrawLocked();
  }
}

}  // namespace dyelist
