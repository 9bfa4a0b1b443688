// Runs a command and reports its wall-clock time and peak resident memory, from the child's own
// resource usage, so that whole runs can be compared.
// Usage: run_timed COMMAND [ARGUMENTS...]; prints "SECONDS PEAK_KB STATUS CPU_SECONDS" on
// stderr, CPU_SECONDS being the user and system time together.

#include <cstdio>

#include "timed_child.hh"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: run_timed COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  const dyelist::bench::TimedRun run = dyelist::bench::RunTimed(argv + 1, false);
  std::fprintf(stderr, "%.3f %ld %d %.3f\n", run.seconds, run.peak_kb, run.status, run.cpu_seconds);
  return run.status;
}
