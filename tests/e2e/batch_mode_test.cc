// The real program in batch mode, without a terminal: its output and its end by a signal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "colouriser/sample_directory.hh"
#include "support/temp_dir.hh"

namespace dyelist {
namespace {

using testing::TempDir;
using namespace testing::sample;

// Starts the program in `dir` with `args`, standard input from /dev/null, standard output and
// error to files there.
pid_t Start(const TempDir& dir, std::vector<std::string> args) {
  const pid_t child = fork();
  if (child != 0) return child;
  if (chdir(dir.path().c_str()) != 0) _exit(126);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  std::vector<char*> argv = {const_cast<char*>(DYELIST_BINARY)};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  execv(DYELIST_BINARY, argv.data());
  _exit(127);
}

int Wait(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(BatchMode, ConvertsWithoutATerminal) {
  TempDir dir;
  dir.Write("WC.ASC", Joined(kSample));
  const int status = Wait(Start(dir, {"--wildcat", "OUT.BBS"}));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << dir.Read("stderr.txt");
  EXPECT_EQ(dir.Read("stdout.txt"), "OUT.BBS: 2 listings\n");
  EXPECT_EQ(dir.Read("OUT.BBS"), Joined(kSampleWildcat));
}

// The state letter of a process: 'S' while it sleeps in a read.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

TEST(BatchMode, SignalCompletesTheColourFileAndEndsByTheSignal) {
  const struct {
    int signo;
    const char* name;
  } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  // The source arrives through a pipe and stops in the middle of the listings, so the program
  // waits for more with its lines in a block not yet written.
  const Lines received(kSample.begin(), kSample.begin() + 19);
  for (const auto& c : cases) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.Path("WC.ASC").c_str(), 0600), 0);
    const pid_t child = Start(dir, {"--ansi", "OUT.ANS"});
    // Opening returns once the program has opened its source, its handlers in place.
    const int pipe = open(dir.Path("WC.ASC").c_str(), O_WRONLY);
    ASSERT_GE(pipe, 0);
    const std::string bytes = Joined(received);
    ASSERT_EQ(write(pipe, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int unread = 1; std::chrono::steady_clock::now() < deadline;) {
      ioctl(pipe, FIONREAD, &unread);
      if (unread == 0 && ProcessState(child) == 'S') break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(child, c.signo);
    const int status = Wait(child);
    close(pipe);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name << ": " << dir.Read("stderr.txt");
    EXPECT_EQ(WTERMSIG(status), c.signo);
    EXPECT_EQ(dir.Read("OUT.ANS"), Joined(Lines(kSampleAnsi.begin(), kSampleAnsi.begin() + 18)))
        << c.name;
    EXPECT_EQ(dir.Read("stderr.txt"), std::string("dyelist: stopped by ") + c.name +
                                          "; OUT.ANS holds what was written before\n");
    EXPECT_EQ(dir.Read("stdout.txt"), "");
  }
}

}  // namespace
}  // namespace dyelist
