// Times a command against a floor command in interleaved pairs: each pair runs both, one right
// after the other (which goes first alternates), so that a load on the machine hits both alike.
// Prints each pair and then the median ratio with its spread, the median times and the peak
// memory of the command.
// Usage: pair_timer PAIRS [--fresh FILE]... FLOOR_COMMAND... -- COMMAND...
// Standard output of both commands is discarded. Before each run, untimed, every FILE named with
// --fresh is removed (so that each run creates its output anew, and none finds one to replace
// that another left in another state) and the file system's dirty buffers are written out (so
// that no run pays for what the one before it wrote). Exits 1 when a command fails.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "timed_child.hh"

namespace {

std::vector<const char*> g_fresh;  // removed before each run

dyelist::bench::TimedRun Time(char** argv) {
  for (const char* path : g_fresh) ::unlink(path);
  ::sync();
  return dyelist::bench::RunTimed(argv, /*discard_output=*/true);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::atoi(argv[1]) : 0;
  int first = 2;
  while (first + 1 < argc && std::string_view(argv[first]) == "--fresh") {
    g_fresh.push_back(argv[first + 1]);
    first += 2;
  }
  int split = 0;
  for (int i = first; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--") split = i;
  }
  if (pairs < 1 || split <= first || split == argc - 1) {
    std::fprintf(stderr,
                 "usage: pair_timer PAIRS [--fresh FILE]... FLOOR_COMMAND... -- COMMAND...\n");
    return 2;
  }
  argv[split] = nullptr;
  char** floor_command = argv + first;
  char** command = argv + split + 1;

  std::vector<double> ratios, floor_seconds, seconds, cpu_ratios;
  long peak_kb = 0;
  for (int pair = 0; pair < pairs; ++pair) {
    dyelist::bench::TimedRun floor_run, run;
    if (pair % 2 == 0) {
      floor_run = Time(floor_command);
      run = Time(command);
    } else {
      run = Time(command);
      floor_run = Time(floor_command);
    }
    if (floor_run.status != 0 || run.status != 0) {
      std::fprintf(stderr, "pair_timer: %s failed with status %d\n",
                   floor_run.status != 0 ? floor_command[0] : command[0],
                   floor_run.status != 0 ? floor_run.status : run.status);
      return 1;
    }
    ratios.push_back(run.seconds / floor_run.seconds);
    cpu_ratios.push_back(run.cpu_seconds / floor_run.cpu_seconds);
    floor_seconds.push_back(floor_run.seconds);
    seconds.push_back(run.seconds);
    peak_kb = std::max(peak_kb, run.peak_kb);
    std::printf("  pair %2d: floor %.3f s, command %.3f s, ratio %.3f\n", pair + 1,
                floor_run.seconds, run.seconds, ratios.back());
  }
  const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
  std::printf("ratio %.3f (median of %d pairs; %.3f to %.3f)\n", Median(ratios), pairs, *low,
              *high);
  std::printf("floor %.3f s, command %.3f s (medians); CPU time ratio %.3f; peak %ld KB\n",
              Median(floor_seconds), Median(seconds), Median(cpu_ratios), peak_kb);
  return 0;
}
