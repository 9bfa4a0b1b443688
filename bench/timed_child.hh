#pragma once
// Runs a command as a child process and measures it: wall-clock time from the fork to the end,
// the processor time and the peak resident memory from the child's own resource usage.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace dyelist::bench {

struct TimedRun {
  double seconds = 0;
  double cpu_seconds = 0;  // user and system time together
  long peak_kb = 0;
  int status = 0;  // the exit status, or 128 + the signal that ended it
};

// Runs `argv` (argv[0] found on the PATH), its standard output discarded when `discard_output`;
// ends this program with status 1 when the child cannot be made or waited for.
inline TimedRun RunTimed(char** argv, bool discard_output) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (child == 0) {
    if (discard_output) {
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, STDOUT_FILENO);
    }
    execvp(argv[0], argv);
    std::perror(argv[0]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0) {
    std::perror("wait4");
    std::exit(1);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  TimedRun run;
  run.seconds = elapsed.count();
  run.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.peak_kb = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace dyelist::bench
