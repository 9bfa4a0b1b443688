#include "host/windows_stop.hh"

#include <windows.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>

namespace dyelist {
namespace {

std::atomic<ConsoleStop*> g_active{nullptr};
// Handlers between their look at g_active and their return: the object stays until none is.
std::atomic<int> g_handlers_running{0};

// Windows ends the process some seconds after the handler of a closed console returns, or
// after 5 seconds in any case: the handler waits a little less for the files.
constexpr DWORD kCompletionWaitMs = 4500;
// A transfer that blocks again while the files are being completed is cut short after this.
constexpr DWORD kStoppingTransferLimitMs = 1000;

int ReasonOf(DWORD ctrl_type) {
  switch (ctrl_type) {
    case CTRL_C_EVENT:
      return SIGINT;
    case CTRL_BREAK_EVENT:
      return SIGBREAK;
    default:
      return SIGTERM;
  }
}

}  // namespace

ConsoleStop::ConsoleStop()
    : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      finished_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      thread_(nullptr) {
  if (event_ == nullptr || finished_ == nullptr) throw std::runtime_error("cannot create events");
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread_,
                  THREAD_TERMINATE | SYNCHRONIZE, FALSE, 0);
  ConsoleStop* none = nullptr;
  if (!g_active.compare_exchange_strong(none, this)) {
    throw std::logic_error("a second ConsoleStop while one is installed");
  }
  SetConsoleCtrlHandler(Handler, TRUE);
}

ConsoleStop::~ConsoleStop() {
  g_active.store(nullptr);
  // Before the handler is removed: the removal waits for a running handler to return (it does
  // under Wine), and the handler waits for this.
  SetEvent(finished_);
  SetConsoleCtrlHandler(Handler, FALSE);
  // A handler that is still running uses this object: it returns within its wait.
  while (g_handlers_running.load() != 0) Sleep(1);
  if (thread_ != nullptr) CloseHandle(thread_);
  CloseHandle(finished_);
  CloseHandle(event_);
}

std::string_view ConsoleStop::Name() const {
  switch (Reason()) {
    case SIGINT:
      return "Ctrl+C";
    case SIGBREAK:
      return "Ctrl+Break";
    default:
      return "the console closing, a log-off or a shut-down";
  }
}

void ConsoleStop::Request(int reason) {
  if (reason == 0) return;
  int none = 0;
  reason_.compare_exchange_strong(none, reason);
  SetEvent(event_);
  if (thread_ != nullptr) CancelSynchronousIo(thread_);
}

int __stdcall ConsoleStop::Handler(unsigned long ctrl_type) {
  g_handlers_running.fetch_add(1);
  ConsoleStop* stop = g_active.load();
  if (stop == nullptr) {
    g_handlers_running.fetch_sub(1);
    return FALSE;
  }
  stop->Request(ReasonOf(ctrl_type));
  // The run completes its files; a transfer that blocks on the way (the last block to a pipe
  // that nobody reads) is cut short again, so that the run ends within the wait.
  for (DWORD waited = 0; waited < kCompletionWaitMs; waited += kStoppingTransferLimitMs) {
    if (WaitForSingleObject(stop->finished_, kStoppingTransferLimitMs) != WAIT_TIMEOUT) break;
    if (stop->thread_ != nullptr) CancelSynchronousIo(stop->thread_);
  }
  g_handlers_running.fetch_sub(1);
  return TRUE;
}

Woken WaitOrStop(void* handle, unsigned long milliseconds, const StopRequest& stop) {
  if (stop.Requested()) return Woken::kStop;
  if (const auto* console = dynamic_cast<const ConsoleStop*>(&stop); console != nullptr) {
    HANDLE waits[] = {console->Event(), handle};
    const DWORD count = handle != nullptr ? 2 : 1;
    const DWORD woken = WaitForMultipleObjects(count, waits, FALSE, milliseconds);
    if (woken == WAIT_OBJECT_0) return Woken::kStop;
    if (woken == WAIT_OBJECT_0 + 1) return Woken::kHandle;
    return Woken::kTimeout;
  }
  constexpr DWORD kAskEveryMs = 10;
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return Woken::kTimeout;
    const DWORD step = static_cast<DWORD>(std::min<ULONGLONG>(kAskEveryMs, deadline - now));
    if (handle != nullptr) {
      if (WaitForSingleObject(handle, step) == WAIT_OBJECT_0) return Woken::kHandle;
    } else {
      Sleep(step);
    }
    if (stop.Requested()) return Woken::kStop;
  }
}

}  // namespace dyelist
