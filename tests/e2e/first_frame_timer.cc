// Times the start of the real binary on a pseudo-terminal until its first full frame (the title
// screen with the menu) is on the screen, over many runs; prints the median and the spread.
// Usage: first_frame_timer [runs]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pty_session.hh"

int main(int argc, char** argv) {
  using dyelist::e2e::PtySession;
  using dyelist::e2e::VirtualTerminal;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    PtySession s;
    const bool shown = s.WaitFor(
        [](const VirtualTerminal& t) {
          return t.TextIs(12, 23, "       MAKE ANSI COLOR FILE       ", 1, 7) &&
                 t.TextIs(25, 34, " Version 1.10 ", 0, 1);
        },
        10000);
    const auto end = std::chrono::steady_clock::now();
    if (!shown) {
      std::fprintf(stderr, "run %d: no frame within 10 s\n", i + 1);
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    s.Write("\x1b[21~");
    s.WaitExit();
  }
  std::sort(ms.begin(), ms.end());
  const double median =
      ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
  std::printf("start to first full frame over %d runs: median %.2f ms, min %.2f ms, max %.2f ms\n",
              runs, median, ms.front(), ms.back());
  return 0;
}
