#include "host/terminal_ui.hh"

#include <poll.h>
#include <sys/time.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <vector>

#include "host/size_notice.hh"
#include "host/terminal_sequences.hh"

namespace dyelist {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The frame-rate check runs once per drawing operation, so it reads the cheap coarse clock: its
// few milliseconds of resolution are plenty against a 16 ms frame interval.
std::chrono::nanoseconds CoarseNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// xterm's request to make the text area `size`, in characters.
std::string ResizeRequest(TerminalSize size) {
  std::string out;
  AppendResizeRequest(size.rows, size.columns, out);
  return out;
}

// While the terminal is handed back at the end of a stopped run, a tick interrupts every write
// and wait that a stalled terminal blocks, so that they can give up at their time limit.
class StallTicker {
 public:
  static constexpr std::chrono::milliseconds kTick{100};

  StallTicker() {
    struct sigaction tick {};
    tick.sa_handler = [](int) {};
    sigemptyset(&tick.sa_mask);
    tick.sa_flags = 0;  // no SA_RESTART: the tick is there to interrupt
    sigaction(SIGALRM, &tick, &previous_);
    itimerval every{};
    every.it_interval.tv_usec = std::chrono::microseconds(kTick).count();
    every.it_value = every.it_interval;
    setitimer(ITIMER_REAL, &every, nullptr);
  }
  ~StallTicker() {
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous_, nullptr);
  }
  StallTicker(const StallTicker&) = delete;
  StallTicker& operator=(const StallTicker&) = delete;

 private:
  struct sigaction previous_ {};
};

// How long a stopped run waits for a stalled terminal to take the last frame and the hand-back.
constexpr std::chrono::seconds kStalledHandBack{1};

}  // namespace

TerminalUi::TerminalUi(int in_fd, int out_fd, TerminalProfile profile, StopRequest& stop)
    : stop_(stop),
      tty_(in_fd, out_fd, stop),
      renderer_(profile),
      decoder_(KeyDecoder::Options{tty_.Erase(), profile.utf8}),
      signals_(SignalHandlers::TerminalSetup{in_fd, out_fd, tty_.Cooked(), tty_.Raw(),
                                             renderer_.EmergencyHandBack()}) {
  tty_.EnterRaw();
  signals_.SetRawActive(true);
  CheckSize();
  AskForScreenSize();
}

void TerminalUi::AskForScreenSize() {
  const std::optional<TerminalSize> size = tty_.Size();
  if (!size || (size->rows >= Screen::kRows && size->columns >= Screen::kColumns)) return;
  size_found_ = size;
  size_asked_ =
      TerminalSize{std::max(size->rows, Screen::kRows), std::max(size->columns, Screen::kColumns)};
  // xterm's window operation; a terminal that does not know it, or may not, ignores it. The
  // answer, if any, is a resize like any other.
  tty_.Write(ResizeRequest(*size_asked_));
  signals_.SetSizeBack(ResizeRequest(*size_found_));
}

void TerminalUi::AppendSizeBack(std::string& out) const {
  if (!size_found_) return;
  // Only what this program did is undone: a window the user has resized since stays so.
  const std::optional<TerminalSize> now = tty_.Size();
  if (!now || now->rows != size_asked_->rows || now->columns != size_asked_->columns) return;
  out += ResizeRequest(*size_found_);
}

void TerminalUi::EndForLostTerminal() {
  stop_.Request(SIGHUP);
  stop_.ThrowIfRequested();
  throw ProgramExit{128 + SIGHUP};  // a stop request that ignores requests: end as by a hang-up
}

TerminalUi::~TerminalUi() {
  Leave();
}

void TerminalUi::Leave() {
  if (left_) return;
  left_ = true;
  std::string out;
  if (has_frame_) {
    if (too_small_) {
      // The frame cannot be shown whole: clear the notice and leave the cursor at the top.
      out += seq::kResetAttributes;
      out += seq::kHome;
      out += seq::kClearScreen;
      renderer_.Invalidate();
    } else {
      if (repaint_) renderer_.Invalidate();
      renderer_.Render(frame_, out);
    }
    renderer_.AppendHandBack(out);
  }
  AppendSizeBack(out);
  signals_.SetSizeBack({});
  std::optional<StallTicker> ticker;
  Tty::TimePoint until{};
  if (stop_.Requested()) {
    ticker.emplace();
    until = SteadyClock::now() + kStalledHandBack;
  }
  // The terminal may have gone already; there is nobody left to tell.
  tty_.Write(out, until);
  signals_.SetRawActive(false);
  tty_.LeaveRaw(until);
}

void TerminalUi::Present(const Screen& screen, bool urgent) {
  stop_.ThrowIfRequested();
  HandleSignals();
  if (too_small_) PollNoticeKeys();
  if (has_frame_ && screen.Revision() == drawn_revision_ && !repaint_) return;
  const std::chrono::nanoseconds now = CoarseNow();
  if (!urgent && has_frame_ && now - last_draw_ < kFrameInterval) return;
  const Frame next = Frame::Of(screen);
  if (view_) view_first_row_ = ViewFirstRow(has_frame_ ? &frame_ : nullptr, next);
  frame_ = next;
  has_frame_ = true;
  drawn_revision_ = screen.Revision();
  last_draw_ = now;
  Draw();
}

void TerminalUi::Bell() {
  stop_.ThrowIfRequested();
  Send(std::string(seq::kBell));
}

std::optional<Key> TerminalUi::ReadKey(int timeout_ms) {
  const SteadyClock::time_point deadline =
      timeout_ms < 0 ? SteadyClock::time_point::max()
                     : SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
  bool polled = false;
  for (;;) {
    stop_.ThrowIfRequested();
    HandleSignals();
    SteadyClock::time_point now = SteadyClock::now();
    // While the notice is up, keys wait: nobody can see what they would do. Only those that end
    // the run are acted on.
    if (too_small_) {
      TakeNoticeKeys(EscDue(now));
    } else if (!held_.empty()) {
      const Key key = held_.front();
      held_.pop_front();
      return key;
    } else if (std::optional<Key> key = decoder_.Next(EscDue(now))) {
      return key;
    }
    if (polled && now >= deadline) return std::nullopt;

    SteadyClock::time_point wake = deadline;
    if (decoder_.Waiting()) {
      wake = std::min(wake, last_byte_ + std::chrono::milliseconds(KeyDecoder::kEscTimeoutMs));
    }
    int wait_ms = -1;
    if (wake != SteadyClock::time_point::max()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
      wait_ms = static_cast<int>(std::clamp<long long>(left, 0, 1'000'000));
    }
    pollfd fds[2] = {{signals_.WakeFd(), POLLIN, 0}, {tty_.InFd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, wait_ms);
    polled = true;
    if (ready > 0 && fds[1].revents != 0) ReadInput();
  }
}

void TerminalUi::TakeNoticeKeys(bool timed_out) {
  constexpr std::size_t kMostHeld = 256;
  while (std::optional<Key> key = decoder_.Next(timed_out)) {
    if (EndsAtNotice(*key)) throw ProgramExit{0};
    if (held_.size() < kMostHeld) held_.push_back(*key);
  }
}

void TerminalUi::PollNoticeKeys() {
  // The run may be busy (a conversion) and wait for no key: the keys are looked at here.
  pollfd fd{tty_.InFd(), POLLIN, 0};
  if (::poll(&fd, 1, 0) > 0) ReadInput();
  TakeNoticeKeys(EscDue(SteadyClock::now()));
}

int TerminalUi::ViewFirstRow(const Frame* previous, const Frame& next) const {
  constexpr int kLastFirstRow = Screen::kRows - kViewRows + 1;
  // The cursor's row first, shown or not: that is where the next text goes.
  if (next.cursor_row < view_first_row_) return next.cursor_row;
  if (next.cursor_row >= view_first_row_ + kViewRows) return next.cursor_row - kViewRows + 1;
  if (previous == nullptr) return view_first_row_;
  // Then the rows being written: the view moves to show a change that it hides, as long as
  // the cursor's row stays in it.
  int first_changed = 0, last_changed = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    bool changed = false;
    for (int column = 1; column <= Screen::kColumns && !changed; ++column) {
      changed = !(previous->At(row, column) == next.At(row, column));
    }
    if (!changed) continue;
    if (first_changed == 0) first_changed = row;
    last_changed = row;
  }
  if (first_changed == 0) return view_first_row_;
  int first = view_first_row_;
  if (last_changed >= first + kViewRows) first = last_changed - kViewRows + 1;
  if (first_changed < first) first = first_changed;
  first = std::clamp(first, 1, kLastFirstRow);
  if (next.cursor_row < first || next.cursor_row >= first + kViewRows) return view_first_row_;
  return first;
}

void TerminalUi::DiscardInput() {
  HandleSignals();
  tty_.DiscardInput();
  decoder_.Reset();
  held_.clear();
}

void TerminalUi::ReadInput() {
  std::string bytes;
  if (tty_.Read(bytes) == Tty::ReadResult::kGone) EndForLostTerminal();
  const SteadyClock::time_point now = SteadyClock::now();
  if (now - last_byte_ >= std::chrono::milliseconds(KeyDecoder::kEscTimeoutMs)) decoder_.Gap();
  decoder_.Feed(bytes);
  last_byte_ = now;
}

bool TerminalUi::EscDue(SteadyClock::time_point now) const {
  return decoder_.Waiting() &&
         now - last_byte_ >= std::chrono::milliseconds(KeyDecoder::kEscTimeoutMs);
}

void TerminalUi::HandleSignals() {
  const SignalHandlers::Events events = signals_.Take();
  if (!events.resized && !events.continued) return;
  // A suspension gave the terminal its own size back: it is asked again.
  if (events.continued && size_asked_) tty_.Write(ResizeRequest(*size_asked_));
  // After a resize or a suspension the terminal's content is anybody's guess: paint it all.
  CheckSize();
  repaint_ = true;
  if (has_frame_) Draw();
}

void TerminalUi::CheckSize() {
  const std::optional<TerminalSize> size = tty_.Size();
  if (!size) {
    too_small_ = false;  // a terminal that does not tell its size is taken as big enough
    return;
  }
  const bool too_small = size->rows < kViewRows || size->columns < Screen::kColumns;
  if (too_small != too_small_ || size->rows != size_.rows || size->columns != size_.columns) {
    repaint_ = true;
  }
  size_ = *size;
  too_small_ = too_small;
  view_ = !too_small && size->rows < Screen::kRows;
  if (!view_) view_first_row_ = 1;
}

void TerminalUi::Draw() {
  std::string out;
  if (too_small_) {
    if (repaint_) AppendNotice(out);
    renderer_.Invalidate();
  } else {
    renderer_.SetView(view_first_row_, view_ ? kViewRows : Screen::kRows);
    if (repaint_) renderer_.Invalidate();
    renderer_.Render(frame_, out);
  }
  repaint_ = false;
  Send(out);
}

void TerminalUi::AppendNotice(std::string& out) const {
  out += seq::kResetAttributes;
  out += seq::kHideCursor;
  out += seq::kHome;
  out += seq::kClearScreen;
  // A terminal one row short still shows the screen (the 24-row view), so 24 rows are enough.
  for (const NoticeLine& line : LayOutSizeNotice(size_.rows, size_.columns, kViewRows)) {
    AppendCursorMove(line.row, line.column, out);
    out += line.text;
  }
}

void TerminalUi::Send(const std::string& bytes) {
  if (bytes.empty()) return;
  if (!tty_.Write(bytes)) {
    // Given up for a stop already requested, or the terminal has gone; what it shows now is
    // anybody's guess.
    repaint_ = true;
    EndForLostTerminal();
  }
}

}  // namespace dyelist
