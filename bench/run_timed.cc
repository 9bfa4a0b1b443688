// Runs a command and reports its wall-clock time and peak resident memory, from the child's own
// resource usage, so that whole runs can be compared.
// Usage: run_timed COMMAND [ARGUMENTS...]; prints "SECONDS PEAK_KB STATUS CPU_SECONDS" on
// stderr, CPU_SECONDS being the user and system time together.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: run_timed COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 1;
  }
  if (child == 0) {
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0) {
    std::perror("wait4");
    return 1;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  std::fprintf(stderr, "%.3f %ld %d %.3f\n", elapsed.count(), usage.ru_maxrss, code,
               seconds(usage.ru_utime) + seconds(usage.ru_stime));
  return code;
}
