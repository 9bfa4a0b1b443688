#include "host/terminal_ui.hh"

#include <poll.h>
#include <sys/time.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <vector>

#include "host/stop_signal.hh"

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

// The notice for a terminal of `size`.
std::string Notice(TerminalSize size) {
  return "Please enlarge the terminal to at least 80 x 25 characters (it is " +
         std::to_string(size.columns) + " x " + std::to_string(size.rows) +
         " now). DYELIST! goes on where it was as soon as it fits.";
}

// `text` broken into lines of at most `width` characters, at spaces where it can be.
std::vector<std::string> Wrap(std::string_view text, int width) {
  std::vector<std::string> lines;
  const auto w = static_cast<std::size_t>(std::max(width, 1));
  while (!text.empty()) {
    std::size_t cut = text.size();
    if (cut > w) {
      cut = text.rfind(' ', w);
      if (cut == std::string_view::npos || cut == 0) cut = w;
    }
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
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

// The terminal has gone (or a write to it was given up): the run ends by the stop already asked
// for, else as by a hang-up.
void EndForLostTerminal() {
  if (StopSignal() == 0) RequestStop(SIGHUP);
  ThrowIfStopRequested();
}

}  // namespace

TerminalUi::TerminalUi(int in_fd, int out_fd, TerminalProfile profile)
    : tty_(in_fd, out_fd),
      renderer_(profile),
      decoder_(KeyDecoder::Options{tty_.Erase(), profile.utf8}),
      signals_(SignalHandlers::TerminalSetup{in_fd, out_fd, tty_.Cooked(), tty_.Raw(),
                                             renderer_.EmergencyHandBack()}) {
  tty_.EnterRaw();
  signals_.SetRawActive(true);
  CheckSize();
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
      out = "\x1b[0m\x1b[H\x1b[2J";
      renderer_.Invalidate();
    } else {
      if (repaint_) renderer_.Invalidate();
      renderer_.Render(frame_, out);
    }
    renderer_.AppendHandBack(out);
  }
  std::optional<StallTicker> ticker;
  Tty::TimePoint until{};
  if (StopSignal() != 0) {
    ticker.emplace();
    until = SteadyClock::now() + kStalledHandBack;
  }
  // The terminal may have gone already; there is nobody left to tell.
  tty_.Write(out, until);
  signals_.SetRawActive(false);
  tty_.LeaveRaw(until);
}

void TerminalUi::Present(const Screen& screen, bool urgent) {
  ThrowIfStopRequested();
  HandleSignals();
  if (has_frame_ && screen.Revision() == drawn_revision_ && !repaint_) return;
  const std::chrono::nanoseconds now = CoarseNow();
  if (!urgent && has_frame_ && now - last_draw_ < kFrameInterval) return;
  frame_ = Frame::Of(screen);
  has_frame_ = true;
  drawn_revision_ = screen.Revision();
  last_draw_ = now;
  Draw();
}

void TerminalUi::Bell() {
  ThrowIfStopRequested();
  Send("\a");
}

std::optional<Key> TerminalUi::ReadKey(int timeout_ms) {
  const SteadyClock::time_point deadline =
      timeout_ms < 0 ? SteadyClock::time_point::max()
                     : SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
  bool polled = false;
  for (;;) {
    ThrowIfStopRequested();
    HandleSignals();
    SteadyClock::time_point now = SteadyClock::now();
    // While the notice is up, keys wait in the terminal: nobody can see what they would do.
    if (!too_small_) {
      if (std::optional<Key> key = decoder_.Next(EscDue(now))) return key;
    }
    if (polled && now >= deadline) return std::nullopt;

    SteadyClock::time_point wake = deadline;
    if (!too_small_ && decoder_.Waiting()) {
      wake = std::min(wake, last_byte_ + std::chrono::milliseconds(KeyDecoder::kEscTimeoutMs));
    }
    int wait_ms = -1;
    if (wake != SteadyClock::time_point::max()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
      wait_ms = static_cast<int>(std::clamp<long long>(left, 0, 1'000'000));
    }
    pollfd fds[2] = {{signals_.WakeFd(), POLLIN, 0}, {tty_.InFd(), POLLIN, 0}};
    const int ready = ::poll(fds, too_small_ ? 1 : 2, wait_ms);
    polled = true;
    if (ready > 0 && !too_small_ && fds[1].revents != 0) ReadInput();
  }
}

void TerminalUi::DiscardInput() {
  HandleSignals();
  tty_.DiscardInput();
  decoder_.Reset();
}

void TerminalUi::ReadInput() {
  std::string bytes;
  if (tty_.Read(bytes) == Tty::ReadResult::kGone) EndForLostTerminal();
  decoder_.Feed(bytes);
  last_byte_ = SteadyClock::now();
}

bool TerminalUi::EscDue(SteadyClock::time_point now) const {
  return decoder_.Waiting() &&
         now - last_byte_ >= std::chrono::milliseconds(KeyDecoder::kEscTimeoutMs);
}

void TerminalUi::HandleSignals() {
  const SignalHandlers::Events events = signals_.Take();
  if (!events.resized && !events.continued) return;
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
  const bool too_small = size->rows < Screen::kRows || size->columns < Screen::kColumns;
  if (too_small != too_small_ || size->rows != size_.rows || size->columns != size_.columns) {
    repaint_ = true;
  }
  size_ = *size;
  too_small_ = too_small;
}

void TerminalUi::Draw() {
  std::string out;
  if (too_small_) {
    if (repaint_) AppendNotice(out);
    renderer_.Invalidate();
  } else {
    if (repaint_) renderer_.Invalidate();
    renderer_.Render(frame_, out);
  }
  repaint_ = false;
  Send(out);
}

void TerminalUi::AppendNotice(std::string& out) const {
  out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  const std::vector<std::string> lines = Wrap(Notice(size_), size_.columns - 2);
  const int first = std::max(1, (size_.rows - static_cast<int>(lines.size())) / 2 + 1);
  for (std::size_t i = 0; i < lines.size() && first + static_cast<int>(i) <= size_.rows; ++i) {
    const int column = std::max(1, (size_.columns - static_cast<int>(lines[i].size())) / 2 + 1);
    out += "\x1b[" + std::to_string(first + static_cast<int>(i)) + ';' + std::to_string(column) +
           'H' + lines[i];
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
