#include "terminal/signals.hh"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

#include "console/interrupt.hh"

namespace dyelist {
namespace {

// The handlers may only touch plain data.
volatile std::sig_atomic_t g_raw_active = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_continued = 0;
// Set with every byte written to the wake pipe, so that Take reads the pipe only when there is
// something in it: a frame per line of a long directory must not cost a system call each.
volatile std::sig_atomic_t g_woken = 0;
int g_in_fd = -1;
int g_out_fd = -1;
int g_wake[2] = {-1, -1};
termios g_cooked{};
termios g_raw{};
char g_hand_back[128];
std::size_t g_hand_back_size = 0;

constexpr std::array<int, 4> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::array<int, 3> kTerminalSignals = {SIGWINCH, SIGTSTP, SIGCONT};

struct sigaction g_previous[NSIG];

void Wake() {
  g_woken = 1;
  const char byte = 1;
  // A full pipe already wakes the reader.
  [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
}

void SetModes(const termios& modes) {
  while (tcsetattr(g_in_fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

void GiveBack() {
  std::size_t done = 0;
  while (done < g_hand_back_size) {
    const ssize_t n = ::write(g_out_fd, g_hand_back + done, g_hand_back_size - done);
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  SetModes(g_cooked);
}

void OnStop(int signo) {
  const int saved = errno;
  RequestStop(signo);
  Wake();
  errno = saved;
}

void OnWinch(int) {
  const int saved = errno;
  g_resized = 1;
  Wake();
  errno = saved;
}

void OnCont(int) {
  const int saved = errno;
  if (g_raw_active) SetModes(g_raw);
  g_continued = 1;
  Wake();
  errno = saved;
}

void Install(int signo, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a signal ends a wait at once
  sigaction(signo, &sa, nullptr);
}

void OnTstp(int) {
  const int saved = errno;
  if (g_raw_active) GiveBack();
  // Stop for real; OnCont puts raw mode back when the shell continues the process.
  signal(SIGTSTP, SIG_DFL);
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &mask, nullptr);
  raise(SIGTSTP);
  Install(SIGTSTP, OnTstp);
  // A process group without job control is never stopped, and no SIGCONT follows: take the
  // terminal back here too.
  if (g_raw_active) SetModes(g_raw);
  g_continued = 1;
  Wake();
  errno = saved;
}

void OnCrash(int signo, siginfo_t* info, void*) {
  if (g_raw_active) {
    g_raw_active = 0;
    GiveBack();
  }
  // Hand the signal to whoever had it before (the default death, or a sanitizer's report).
  struct sigaction previous = g_previous[signo];
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) {
    previous.sa_handler = SIG_DFL;
  }
  sigaction(signo, &previous, nullptr);
  // A fault happens again when the handler returns; a sent signal must be sent again.
  if (info == nullptr || info->si_code <= 0 || signo == SIGABRT) raise(signo);
}

}  // namespace

SignalHandlers::SignalHandlers(int in_fd, int out_fd, const termios& cooked, const termios& raw,
                               std::string_view hand_back) {
  g_in_fd = in_fd;
  g_out_fd = out_fd;
  g_cooked = cooked;
  g_raw = raw;
  g_hand_back_size = std::min(hand_back.size(), sizeof g_hand_back);
  std::memcpy(g_hand_back, hand_back.data(), g_hand_back_size);
  g_resized = 0;
  g_continued = 0;
  if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot create the signal pipe");
  }
  for (int s : kStopSignals) sigaction(s, nullptr, &g_previous[s]);
  for (int s : kTerminalSignals) sigaction(s, nullptr, &g_previous[s]);
  for (int s : kCrashSignals) sigaction(s, nullptr, &g_previous[s]);
  for (int s : kStopSignals) Install(s, OnStop);
  Install(SIGWINCH, OnWinch);
  Install(SIGCONT, OnCont);
  Install(SIGTSTP, OnTstp);
  for (int s : kCrashSignals) {
    struct sigaction sa {};
    sa.sa_sigaction = OnCrash;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO;
    sigaction(s, &sa, nullptr);
  }
}

SignalHandlers::~SignalHandlers() {
  g_raw_active = 0;
  for (int s : kStopSignals) sigaction(s, &g_previous[s], nullptr);
  for (int s : kTerminalSignals) sigaction(s, &g_previous[s], nullptr);
  for (int s : kCrashSignals) sigaction(s, &g_previous[s], nullptr);
  ::close(g_wake[0]);
  ::close(g_wake[1]);
  g_wake[0] = g_wake[1] = -1;
}

void SignalHandlers::SetRawActive(bool active) {
  g_raw_active = active ? 1 : 0;
}

int SignalHandlers::WakeFd() const {
  return g_wake[0];
}

SignalHandlers::Events SignalHandlers::Take() {
  if (g_woken) {
    g_woken = 0;
    char buffer[64];
    while (::read(g_wake[0], buffer, sizeof buffer) > 0) {
    }
  }
  Events events;
  if (g_resized) {
    g_resized = 0;
    events.resized = true;
  }
  if (g_continued) {
    g_continued = 0;
    events.continued = true;
  }
  return events;
}

}  // namespace dyelist
