#include "host/signals.hh"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <system_error>

#include "host/stop_signal.hh"
#include "host/temporary_names.hh"

namespace dyelist {
namespace {

// The handlers may only touch plain data.
volatile std::sig_atomic_t g_raw_active = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_continued = 0;
// Set with every byte written to the wake pipe, so that Take reads the pipe only when there is
// something in it: a frame per line of a long directory must not cost a system call each.
volatile std::sig_atomic_t g_woken = 0;
bool g_installed = false;
int g_in_fd = -1;
int g_out_fd = -1;
int g_wake[2] = {-1, -1};
termios g_cooked{};
termios g_raw{};
const char* g_hand_back = nullptr;
std::size_t g_hand_back_size = 0;
// The terminal's own size back, after the hand-back, when the run asked for another.
char g_size_back[32];
volatile std::sig_atomic_t g_size_back_size = 0;

// Every signal whose default ends the process, other than the crashes below, SIGPIPE and
// SIGXFSZ: each asks the run to stop, so that it completes its files and gives the terminal back
// before it dies of that signal.
constexpr std::array<int, 13> kNamedStopSignals = {SIGINT,  SIGTERM,   SIGHUP,    SIGQUIT, SIGUSR1,
                                                   SIGUSR2, SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU,
                                                   SIGPOLL, SIGSTKFLT, SIGPWR};
// Faults and the signals that stand for them: the terminal is given back, the hidden new
// files are removed, and the process dies at once.
constexpr std::array<int, 7> kCrashSignals = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                              SIGABRT, SIGTRAP, SIGSYS};

struct sigaction g_previous[NSIG];
// The signals whose dispositions are to be put back.
bool g_changed[NSIG] = {};

// The stop signals: the named ones and the real-time ones, which end a process by default too.
template <typename F>
void ForEachStopSignal(F f) {
  for (int s : kNamedStopSignals) f(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) f(s);
}

void Wake() {
  g_woken = 1;
  const char byte = 1;
  // A full pipe already wakes the reader; without a terminal there is no pipe.
  [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
}

void SetModes(const termios& modes) {
  while (tcsetattr(g_in_fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

void WriteOut(const char* text, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(g_out_fd, text + done, size - done);
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
}

void GiveBack() {
  WriteOut(g_hand_back, g_hand_back_size);
  WriteOut(g_size_back, static_cast<std::size_t>(g_size_back_size));
  SetModes(g_cooked);
}

void OnStop(int signo) {
  const int saved = errno;
  RecordStopSignal(signo);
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

void Remember(int signo) {
  if (!g_changed[signo]) sigaction(signo, nullptr, &g_previous[signo]);
  g_changed[signo] = true;
}

void Install(int signo, void (*handler)(int)) {
  Remember(signo);
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a signal ends a wait at once
  sigaction(signo, &sa, nullptr);
}

bool WasIgnored(int signo) {
  const struct sigaction& previous = g_previous[signo];
  return (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN;
}

// Installs `handler` for `signo` unless whoever started the program told it to ignore `signo`.
void InstallUnlessIgnored(int signo, void (*handler)(int)) {
  Remember(signo);
  if (!WasIgnored(signo)) Install(signo, handler);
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

bool IsFault(int signo) {
  return signo == SIGSEGV || signo == SIGBUS || signo == SIGFPE || signo == SIGILL;
}

void OnCrash(int signo, siginfo_t* info, void*) {
  if (g_raw_active) {
    g_raw_active = 0;
    GiveBack();
  }
  RemoveTemporaryNames();
  // Hand the signal to whoever had it before (the default death, or a sanitizer's report).
  struct sigaction previous = g_previous[signo];
  if (WasIgnored(signo)) previous.sa_handler = SIG_DFL;
  sigaction(signo, &previous, nullptr);
  // A fault happens again when the handler returns; anything else must be sent again.
  if (!IsFault(signo) || info == nullptr || info->si_code <= 0) raise(signo);
}

void InstallCrashHandler(int signo) {
  Remember(signo);
  struct sigaction sa {};
  sa.sa_sigaction = OnCrash;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO;
  sigaction(signo, &sa, nullptr);
}

void Claim() {
  if (g_installed) throw std::logic_error("the signal handlers are installed already");
  g_installed = true;
}

// What both kinds of run have: the stop signals, the crashes, and SIGXFSZ ignored, so that a
// file past the size limit (ulimit -f) is a failed write (EFBIG) that is reported like a full
// disk, not a death in the middle of a block.
void InstallCommonSignals() {
  ForEachStopSignal([](int s) { InstallUnlessIgnored(s, OnStop); });
  for (int s : kCrashSignals) InstallCrashHandler(s);
  Install(SIGXFSZ, SIG_IGN);
}

// The wake pipe exists only while a terminal's handlers are installed.
bool WithTerminal() {
  return g_wake[0] >= 0;
}

}  // namespace

void SignalHandlers::SetSizeBack(std::string_view text) {
  g_size_back_size = 0;
  if (text.size() > sizeof g_size_back) return;
  std::copy(text.begin(), text.end(), g_size_back);
  g_size_back_size = static_cast<std::sig_atomic_t>(text.size());
}

SignalHandlers::SignalHandlers() {
  Claim();
  InstallCommonSignals();
  // A pipe whose reader has gone ends the run as it ends `cat`, its hidden new file removed.
  Remember(SIGPIPE);
  if (!WasIgnored(SIGPIPE)) InstallCrashHandler(SIGPIPE);
}

SignalHandlers::SignalHandlers(const TerminalSetup& terminal) {
  Claim();
  g_in_fd = terminal.in_fd;
  g_out_fd = terminal.out_fd;
  g_cooked = terminal.cooked;
  g_raw = terminal.raw;
  g_hand_back = terminal.hand_back.Text().data();
  g_hand_back_size = terminal.hand_back.Text().size();
  g_size_back_size = 0;
  g_resized = 0;
  g_continued = 0;
  if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_installed = false;
    throw std::system_error(errno, std::generic_category(), "cannot create the signal pipe");
  }
  InstallCommonSignals();
  InstallUnlessIgnored(SIGWINCH, OnWinch);
  InstallUnlessIgnored(SIGCONT, OnCont);
  InstallUnlessIgnored(SIGTSTP, OnTstp);
  Install(SIGPIPE, SIG_IGN);
}

SignalHandlers::~SignalHandlers() {
  g_raw_active = 0;
  for (int s = 1; s < NSIG; ++s) {
    if (g_changed[s]) sigaction(s, &g_previous[s], nullptr);
    g_changed[s] = false;
  }
  if (WithTerminal()) {
    ::close(g_wake[0]);
    ::close(g_wake[1]);
    g_wake[0] = g_wake[1] = -1;
  }
  g_installed = false;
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
    while (WithTerminal() && ::read(g_wake[0], buffer, sizeof buffer) > 0) {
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
