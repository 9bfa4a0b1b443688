// The real program in batch mode, without a terminal: its output and its end by a signal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "colouriser/sample_directory.hh"
#include "console/cp437.hh"
#include "support/temp_dir.hh"

namespace dyelist {
namespace {

using testing::TempDir;
using namespace testing::sample;

// How the program is started: its standard output, and what it inherits.
struct Launch {
  // kAppend: standard output and error appended to stdout.txt and stderr.txt, as `>> log 2>>
  // elog` does, and what they held kept.
  enum class Out { kFile, kFull, kClosed, kAppend };

  // The defaults let an empty {} in the case tables mean a plain start: output to a file, no
  // signal ignored, no limits. Standard input is not a parameter; a test that needs another one
  // sets the member afterwards.
  Launch(Out out_to = Out::kFile, std::vector<int> ignoring = {},
         rlim_t address_space_limit = RLIM_INFINITY, rlim_t file_size_limit = RLIM_INFINITY)
      : out(out_to),
        ignored(std::move(ignoring)),
        address_space(address_space_limit),
        file_size(file_size_limit) {}

  // Decides where descriptor 1 leads. Standard error goes to stderr.txt whatever the value, and is
  // appended there for kAppend.
  Out out;
  std::string in = "/dev/null";  // standard input: a file of the folder, or /dev/null
  std::vector<int> ignored;  // signals ignored when it starts, as nohup or a background job has it
  rlim_t address_space;
  rlim_t file_size;  // as `ulimit -f` sets it, in bytes
};

// Starts the program in `dir` with `args`, standard input from /dev/null, standard output and
// error to files there (stdout.txt, stderr.txt) unless `launch` says otherwise.
pid_t Start(const TempDir& dir, std::vector<std::string> args, const Launch& launch = Launch()) {
  // The parent returns at once with the child's id and must reap it later. All that follows runs
  // in the child, which leaves through _exit or execv and so does not run the exit handlers or
  // flush the buffers copied from the test process.
  const pid_t child = fork();
  if (child != 0) return child;
  // This comes before the opens, so that relative names mean files of the test's folder. The exit
  // codes 126 here and 127 at the end tell a failed start from the statuses 0 and 1 that the tests
  // expect.
  if (chdir(dir.path().c_str()) != 0) _exit(126);
  const int in = open(launch.in.c_str(), O_RDONLY);
  const int err =
      open("stderr.txt",
           O_WRONLY | O_CREAT | (launch.out == Launch::Out::kAppend ? O_APPEND : O_TRUNC), 0600);
  dup2(in, 0);
  dup2(err, 2);
  switch (launch.out) {
    case Launch::Out::kFile:
      dup2(open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
      break;
    case Launch::Out::kFull:
      // Linux fails each write to this device with ENOSPC, which stands in for a full disk.
      dup2(open("/dev/full", O_WRONLY), 1);
      break;
    case Launch::Out::kClosed:
      // An open after this point in the child would take the free number 1 and undo the case.
      close(1);
      break;
    case Launch::Out::kAppend:
      dup2(open("stdout.txt", O_WRONLY | O_CREAT | O_APPEND, 0600), 1);
      break;
  }
  // An ignored signal stays ignored across execv, while a handler would be reset to the default;
  // that is how the program can find the signal ignored when it starts.
  for (int signo : launch.ignored) signal(signo, SIG_IGN);
  // Soft and hard limit get the same value, so an unprivileged program cannot raise it again.
  // Limits carry over through execv.
  const rlimit limit{launch.address_space, launch.address_space};
  setrlimit(RLIMIT_AS, &limit);
  const rlimit file_size{launch.file_size, launch.file_size};
  setrlimit(RLIMIT_FSIZE, &file_size);
  const rlimit no_core{0, 0};  // SIGQUIT, SIGXCPU: no core file in the folder
  setrlimit(RLIMIT_CORE, &no_core);
  // execv needs writable, zero-terminated strings and a null pointer at the end. The arguments
  // were passed by value, so their own storage can serve, and it must not change once the pointers
  // are taken.
  std::vector<char*> argv = {const_cast<char*>(DYELIST_BINARY)};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  execv(DYELIST_BINARY, argv.data());
  // Reached only when execv failed, as it does not return otherwise.
  _exit(127);
}

// Returns the raw wait status, not the exit code: WIFEXITED or WIFSIGNALED must be asked before
// the code or the signal is taken from it. It blocks until the child ends.
int Wait(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(BatchMode, ConvertsWithoutATerminal) {
  TempDir dir;
  dir.Write("WC.ASC", Joined(kSample));
  // No source is named, so this also shows that WC.ASC in the current folder is read by default.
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
  // The state follows the command name, which stands in brackets and may hold spaces or brackets
  // itself, so the last closing bracket counts. In "12 (a b) S 1" it is at index 7 and the letter
  // at index 9.
  const std::size_t close = text.rfind(')');
  // A process whose entry cannot be read gives '?', which the waiting loops do not take for sleep.
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// Every way a batch run meets what is outside it: names as a shell passes them, standard
// output, failures that must leave last month's file whole.
TEST(BatchMode, EndsAsAScriptExpects) {
  const std::string sample = Joined(kSample);
  const std::string ansi = Joined(kSampleAnsi);
  using Files = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* name;
    Files before;  // files written before the run
    std::vector<std::string> args;
    Launch launch;
    int status;
    // For kFull and kClosed nothing is written to stdout.txt, so the expected output of those
    // cases is left empty and is not compared.
    std::string out, err;            // what stdout.txt and stderr.txt hold
    Files after;                     // files and what they hold after the run
    std::vector<std::string> names;  // every name in the folder after the run; empty: not checked
  };
  // The log cases put old text into stdout.txt or stderr.txt first; a run that truncated the file
  // or wrote from its start would lose it. In the size-limit case the output has to pass 50 * 1024
  // = 51200 bytes for the write to fail.
  const Case cases[] = {
      {"a name outside code page 437 is the file's own",
       {{"WC.ASC", sample}},
       {"--ansi", "\u20AC.ans"},
       {},
       0,
       "\u20AC.ans: 2 listings\n",
       "",
       {{"\u20AC.ans", ansi}},
       {"WC.ASC", "stderr.txt", "stdout.txt", "\u20AC.ans"}},
      {"a folder and a file named in UTF-8",
       {{"\u0142\u00F3d\u017A/WC.ASC", sample}},
       {"--source", "\u0142\u00F3d\u017A/WC.ASC", "--ansi", "\u0142.ans"},
       {},
       0,
       "\u0142.ans: 2 listings\n",
       "",
       {{"\u0142.ans", ansi}},
       {}},
      {"a name that is not UTF-8",
       {{"WC.ASC", sample}},
       {"--ansi", "\xE9t\xE9.ans"},
       {},
       0,
       "\xE9t\xE9.ans: 2 listings\n",
       "",
       {{"\xE9t\xE9.ans", ansi}},
       {}},
      {"an empty source leaves last month's file",
       {{"WC.ASC", ""}, {"OUT.ANS", "LAST MONTH"}},
       {"--ansi", "OUT.ANS"},
       {},
       1,
       "",
       "dyelist: WC.ASC: Input past end of file\n",
       {{"OUT.ANS", "LAST MONTH"}},
       {"OUT.ANS", "WC.ASC", "stderr.txt", "stdout.txt"}},
      {"- is standard output, and the summary goes to standard error",
       {{"WC.ASC", sample}},
       {"--ansi", "-"},
       {},
       0,
       ansi,
       "standard output: 2 listings\n",
       {},
       {"WC.ASC", "stderr.txt", "stdout.txt"}},
      {"- appended to a log keeps the log",
       {{"WC.ASC", sample}, {"stdout.txt", "OLD LOG\n"}},
       {"--ansi", "-"},
       Launch(Launch::Out::kAppend),
       0,
       "OLD LOG\n" + ansi,
       "standard output: 2 listings\n",
       {},
       {"WC.ASC", "stderr.txt", "stdout.txt"}},
      {"/dev/stdout appended to a log is standard output",
       {{"WC.ASC", sample}, {"stdout.txt", "OLD LOG\n"}},
       {"--ansi", "/dev/stdout"},
       Launch(Launch::Out::kAppend),
       0,
       "OLD LOG\n" + ansi,
       "/dev/stdout: 2 listings\n",
       {},
       {"WC.ASC", "stderr.txt", "stdout.txt"}},
      {"/proc/self/fd/1 appended to a log is standard output",
       {{"WC.ASC", sample}, {"stdout.txt", "OLD LOG\n"}},
       {"--ansi", "/proc/self/fd/1"},
       Launch(Launch::Out::kAppend),
       0,
       "OLD LOG\n" + ansi,
       "/proc/self/fd/1: 2 listings\n",
       {},
       {"WC.ASC", "stderr.txt", "stdout.txt"}},
      {"/dev/stderr appended to a log is standard error",
       {{"WC.ASC", sample}, {"stdout.txt", "OLD LOG\n"}, {"stderr.txt", "OLD ERRORS\n"}},
       {"--ansi", "/dev/stderr"},
       Launch(Launch::Out::kAppend),
       0,
       "OLD LOG\n/dev/stderr: 2 listings\n",
       "OLD ERRORS\n" + ansi,
       {},
       {"WC.ASC", "stderr.txt", "stdout.txt"}},
      {"past the size limit (ulimit -f) is a failed write",
       {{"WC.ASC", Joined(WithExtraRecords(3000))}, {"OUT.ANS", "LAST MONTH"}},
       {"--ansi", "OUT.ANS"},
       Launch(Launch::Out::kFile, {}, RLIM_INFINITY, 50 * 1024),
       1,
       "",
       "dyelist: OUT.ANS: Disk full: the file would pass the largest size this process may write "
       "(ulimit -f); the file is left as it was\n",
       {{"OUT.ANS", "LAST MONTH"}},
       {"OUT.ANS", "WC.ASC", "stderr.txt", "stdout.txt"}},
      {"the colour file named as standard output's file",
       {{"WC.ASC", sample}},
       {"--ansi", "/dev/stdout"},
       {},
       0,
       ansi,
       "/dev/stdout: 2 listings\n",
       {},
       {}},
      {"--version to a full standard output",
       {},
       {"--version"},
       Launch(Launch::Out::kFull),
       1,
       "",
       "dyelist: write error: No space left on device\n",
       {},
       {}},
      {"--help with standard output closed",
       {},
       {"--help"},
       Launch(Launch::Out::kClosed),
       1,
       "",
       "dyelist: write error: Bad file descriptor\n",
       {},
       {}},
      {"the summary to a full standard output",
       {{"WC.ASC", sample}},
       {"--ansi", "OUT.ANS"},
       Launch(Launch::Out::kFull),
       1,
       "",
       "dyelist: write error: No space left on device\n",
       {{"OUT.ANS", ansi}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [name, bytes] : c.before) {
      // A name with a folder part needs that folder first. Cutting at the last slash keeps the
      // whole path before it, however deep.
      if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
        std::filesystem::create_directories(dir.Path(name.substr(0, slash)));
      }
      dir.Write(name, bytes);
    }
    const int status = Wait(Start(dir, c.args, c.launch));
    // This matters for the size limit too: passing it raises SIGXFSZ, whose default action ends
    // the process, yet the program has to report the failure and exit by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status) << dir.Read("stderr.txt");
    if (c.launch.out == Launch::Out::kFile || c.launch.out == Launch::Out::kAppend) {
      EXPECT_EQ(dir.Read("stdout.txt"), c.out);
    }
    EXPECT_EQ(dir.Read("stderr.txt"), c.err);
    for (const auto& [name, bytes] : c.after) EXPECT_EQ(dir.Read(name), bytes) << name;
    // The exact list of names catches a temporary file left behind, which comparing contents would
    // miss. The expected names stand in byte order: capitals, small letters, then names that start
    // with a UTF-8 lead byte.
    if (!c.names.empty()) {
      EXPECT_EQ(dir.Names(), c.names);
    }
  }
}

// What a script's log shows for the failures an operator meets: the status, and a message that
// names the file and, for a source in the wrong form, how to mend it.
TEST(BatchMode, MessagesNameTheFile) {
  const std::string sample = testing::ReadFileBytes(DYELIST_SAMPLE_DIRECTORY);
  // Without the sample's bytes the cases below would test nothing, so the test stops here.
  ASSERT_FALSE(sample.empty());
  // The same listings with every CR removed, so that the line ends are the one difference from the
  // good source.
  std::string lf_only = sample;
  std::erase(lf_only, '\r');
  const std::string kFormat = "a directory is code page 437 text with CR LF line ends";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string in;  // what standard input holds
    int status;
    std::string out, err;
  };
  // A source in the wrong form gives two lines: the error itself, then the cause with a command
  // that mends it. Standard input has no file to mend, so its hint is a filter to put in front of
  // the program.
  const Case cases[] = {
      {"missing source",
       {"--ansi", "JAN.ANS", "--source", "DEC.ASC"},
       "",
       1,
       "",
       "dyelist: DEC.ASC: File not found\n"},
      {"missing output folder",
       {"--ansi", "out/JAN.ANS"},
       "",
       1,
       "",
       "dyelist: out/JAN.ANS: Path not found\n"},
      {"source a folder",
       {"--ansi", "JAN.ANS", "--source", "dir"},
       "",
       1,
       "",
       "dyelist: dir: Path/File access error\n"},
      {"LF-only source",
       {"--ansi", "JAN.ANS", "--source", "LF.ASC"},
       "",
       1,
       "",
       "dyelist: LF.ASC: Input past end of file\n"
       "dyelist: LF.ASC: it has lines that end in LF only; " +
           kFormat +
           "; \"sed 's/$/\\r/' LF.ASC > FIXED.ASC\" writes a mended copy, \"unix2dos LF.ASC\" "
           "mends it in place\n"},
      {"UTF-8 source",
       {"--ansi", "JAN.ANS", "--source", "UTF8.ASC"},
       "",
       1,
       "",
       "dyelist: UTF8.ASC: Input past end of file\n"
       "dyelist: UTF8.ASC: it is UTF-8 text; " +
           kFormat + "; \"iconv -f UTF-8 -t CP437 UTF8.ASC > FIXED.ASC\" writes a mended copy\n"},
      {"--source - reads standard input",
       {"--ansi", "JAN.ANS", "--source", "-"},
       sample,
       0,
       "JAN.ANS: 36 listings\n",
       ""},
      {"--source - with LF line ends",
       {"--ansi", "JAN.ANS", "--source", "-"},
       lf_only,
       1,
       "",
       "dyelist: standard input: Input past end of file\n"
       "dyelist: standard input: it has lines that end in LF only; " +
           kFormat + "; put \"sed 's/$/\\r/' |\" in front of dyelist to mend it\n"},
      {"-q for cron", {"-q", "--ansi", "JAN.ANS"}, "", 0, "", ""},
      {"-q and a failure",
       {"--quiet", "--ansi", "JAN.ANS", "--source", "DEC.ASC"},
       "",
       1,
       "",
       "dyelist: DEC.ASC: File not found\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Every case gets all the sources, good and bad, so the arguments and standard input alone
    // decide the outcome.
    dir.Write("WC.ASC", sample);
    dir.Write("LF.ASC", lf_only);
    dir.Write("UTF8.ASC", Cp437ToUtf8(sample));
    dir.Write("stdin.txt", c.in);
    std::filesystem::create_directory(dir.Path("dir"));
    Launch launch;
    launch.in = dir.Path("stdin.txt");
    const int status = Wait(Start(dir, c.args, launch));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_EQ(dir.Read("stdout.txt"), c.out);
    EXPECT_EQ(dir.Read("stderr.txt"), c.err);
    // The successful cases convert the same sample, whether from WC.ASC or from standard input, so
    // one size fits them all.
    if (c.status == 0) {
      EXPECT_EQ(dir.Read("JAN.ANS").size(), 9201U);
    }
  }
}

TEST(BatchMode, RunningOutOfMemoryIsAFailureLikeAnyOther) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer reserves a huge range of addresses for its shadow memory, far above the limit
  // set below.
  GTEST_SKIP() << "AddressSanitizer cannot run under a small address-space limit";
#else
  TempDir dir;
  // One line longer than the memory the run may have.
  dir.Write("WC.ASC", "PREAMBLE\r\n" + std::string(80'000'000, 'x'));
  dir.Write("OUT.ANS", "LAST MONTH");
  // The limit is 100,000 * 1024 = 102,400,000 bytes for the whole address space, code and
  // libraries included, so the 80,000,000 bytes of the line cannot be held twice.
  const int status =
      Wait(Start(dir, {"--ansi", "OUT.ANS"}, Launch(Launch::Out::kFile, {}, 100'000 * 1024ULL)));
  // An uncaught std::bad_alloc would end the process by SIGABRT; an ordinary exit shows that the
  // failure was handled.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(dir.Read("stderr.txt"), "dyelist: Out of memory; OUT.ANS is left as it was\n");
  EXPECT_EQ(dir.Read("OUT.ANS"), "LAST MONTH");
  EXPECT_EQ(dir.Names(),
            (std::vector<std::string>{"OUT.ANS", "WC.ASC", "stderr.txt", "stdout.txt"}));
#endif
}

TEST(BatchMode, AStopEndsAWriteThatAPipeNeverTakes) {
  // A colour file larger than a pipe holds, to a pipe whose reader never reads.
  TempDir dir;
  dir.Write("WC.ASC", Joined(WithExtraRecords(3000)));
  ASSERT_EQ(mkfifo(dir.Path("OUT.FIFO").c_str(), 0600), 0);
  // Without O_NONBLOCK this open would wait for a writer, and the program has not been started
  // yet. With a reader in place, the program's own open for writing can go through.
  const int reader = open(dir.Path("OUT.FIFO").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const pid_t child = Start(dir, {"--ansi", "OUT.FIFO"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Waits until bytes are queued and the program sleeps; one sign alone could also be seen before
  // the pipe is full. At the deadline the loop just ends and the checks below decide.
  for (int queued = 0; std::chrono::steady_clock::now() < deadline;) {
    ioctl(reader, FIONREAD, &queued);
    if (queued >= 4096 && ProcessState(child) == 'S') break;  // blocked with the pipe full
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto stopped_at = std::chrono::steady_clock::now();
  kill(child, SIGTERM);
  int status = 0;
  // Polls rather than blocking in Wait, since a program that did not react to the signal would
  // hold up the whole test run.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() - stopped_at > std::chrono::seconds(5)) {
      kill(child, SIGKILL);  // it would wait for the reader for ever
      waitpid(child, &status, 0);
      close(reader);
      FAIL() << "SIGTERM did not end a write that the pipe never takes";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  close(reader);
  // The program has to die of the signal itself, not exit with a code, so that a calling shell can
  // see that it was stopped.
  ASSERT_TRUE(WIFSIGNALED(status)) << dir.Read("stderr.txt");
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  // Only the start is compared, because how much the pipe had taken at the stop is not fixed.
  EXPECT_TRUE(dir.Read("stderr.txt").starts_with("dyelist: stopped by SIGTERM; OUT.FIFO holds "))
      << dir.Read("stderr.txt");
}

TEST(BatchMode, SignalsEndTheRunAndLeaveTheOutputWhole) {
  struct Case {
    const char* name;
    int signo;
    std::string output;
    std::vector<int> ignored;  // at start
  };
  // The last two cases start with their signal ignored and must run to the end. SIGINT and SIGQUIT
  // together are what a shell without job control ignores for a background command.
  const Case cases[] = {
      {"SIGINT", SIGINT, "OUT.ANS", {}},       {"SIGTERM", SIGTERM, "OUT.ANS", {}},
      {"SIGHUP", SIGHUP, "OUT.ANS", {}},       {"SIGQUIT", SIGQUIT, "OUT.ANS", {}},
      {"SIGUSR1", SIGUSR1, "OUT.ANS", {}},     {"SIGUSR2", SIGUSR2, "OUT.ANS", {}},
      {"SIGALRM", SIGALRM, "OUT.ANS", {}},     {"SIGVTALRM", SIGVTALRM, "OUT.ANS", {}},
      {"SIGPROF", SIGPROF, "OUT.ANS", {}},     {"SIGXCPU", SIGXCPU, "OUT.ANS", {}},
      {"SIGUSR1", SIGUSR1, "-", {}},           {"SIGINT", SIGINT, "-", {}},
      {"SIGHUP", SIGHUP, "OUT.ANS", {SIGHUP}}, {"SIGINT", SIGINT, "OUT.ANS", {SIGINT, SIGQUIT}},
  };
  // The source arrives through a pipe and stops in the middle of the listings, so the program
  // waits for more with its lines in a block not yet written.
  const Lines received(kSample.begin(), kSample.begin() + 19);
  // These lines are sent only where the signal is ignored; in the other cases the program has
  // ended before they would be needed.
  const Lines rest(kSample.begin() + 19, kSample.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " to " + c.output + (c.ignored.empty() ? "" : ", ignored"));
    TempDir dir;
    dir.Write("OUT.ANS", "LAST MONTH");
    ASSERT_EQ(mkfifo(dir.Path("WC.ASC").c_str(), 0600), 0);
    const pid_t child = Start(dir, {"--ansi", c.output}, Launch(Launch::Out::kFile, c.ignored));
    // Opening returns once the program has opened its source, its handlers in place.
    const int pipe = open(dir.Path("WC.ASC").c_str(), O_WRONLY);
    ASSERT_GE(pipe, 0);
    const std::string bytes = Joined(received);
    ASSERT_EQ(write(pipe, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The count starts at 1, so a failed ioctl is not taken for an emptied pipe. Zero unread bytes
    // and a sleeping process mean that the program has taken all 19 lines and waits for more.
    for (int unread = 1; std::chrono::steady_clock::now() < deadline;) {
      ioctl(pipe, FIONREAD, &unread);
      if (unread == 0 && ProcessState(child) == 'S') break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(child, c.signo);
    if (!c.ignored.empty()) {
      // Ignored as the program was told at start: it goes on to the end of the source.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const std::string more = Joined(rest);
      ASSERT_EQ(write(pipe, more.data(), more.size()), static_cast<ssize_t>(more.size()));
    }
    // Closing the last write end gives the program its end of file. It must come before Wait: a
    // run that ignored the signal would otherwise go on reading, and both sides would wait for
    // each other.
    close(pipe);
    const int status = Wait(child);
    // A run that ignored the signal is judged by its complete output; the checks after this block
    // are for runs that the signal ended.
    if (!c.ignored.empty()) {
      ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
      EXPECT_EQ(WEXITSTATUS(status), 0) << dir.Read("stderr.txt");
      EXPECT_EQ(dir.Read("OUT.ANS"), Joined(kSampleAnsi));
      continue;
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << dir.Read("stderr.txt");
    EXPECT_EQ(WTERMSIG(status), c.signo);
    EXPECT_EQ(dir.Read("OUT.ANS"), "LAST MONTH") << "last month's file stays whole";
    if (c.output == "-") {
      // The 19 source lines received account for these first 18 output lines. They must arrive
      // although the program was stopped while waiting for input.
      EXPECT_EQ(dir.Read("stdout.txt"),
                Joined(Lines(kSampleAnsi.begin(), kSampleAnsi.begin() + 18)))
          << "standard output gets every whole line written";
      EXPECT_EQ(dir.Read("stderr.txt"), std::string("dyelist: stopped by ") + c.name +
                                            "; standard output holds what was written before\n");
    } else {
      EXPECT_EQ(dir.Read("stderr.txt"),
                std::string("dyelist: stopped by ") + c.name + "; OUT.ANS is left as it was\n");
      EXPECT_EQ(dir.Read("stdout.txt"), "");
    }
    // stdout.txt is in the list even when output went to OUT.ANS, because Start creates it.
    // Another name here would be a leftover of the stopped run.
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"OUT.ANS", "WC.ASC", "stderr.txt", "stdout.txt"}));
  }
}

// A kill cannot be caught: the new file, made without a name, goes with the process.
TEST(BatchMode, AKilledRunLeavesNothingAndTheNextRunSucceeds) {
  TempDir dir;
  dir.Write("OUT.ANS", "LAST MONTH");
  ASSERT_EQ(mkfifo(dir.Path("WC.ASC").c_str(), 0600), 0);
  const pid_t child = Start(dir, {"--ansi", "OUT.ANS"});
  const int pipe = open(dir.Path("WC.ASC").c_str(), O_WRONLY);
  ASSERT_GE(pipe, 0);
  const std::string part = Joined(Lines(kSample.begin(), kSample.begin() + 19));
  ASSERT_EQ(write(pipe, part.data(), part.size()), static_cast<ssize_t>(part.size()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The kill must strike in the middle of the work, so this waits until the program has read all
  // it was sent and sleeps for more.
  for (int unread = 1; std::chrono::steady_clock::now() < deadline;) {
    ioctl(pipe, FIONREAD, &unread);
    if (unread == 0 && ProcessState(child) == 'S') break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(child, SIGKILL);
  const int status = Wait(child);
  close(pipe);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // Used after both runs: neither the killed one nor the successful one may add a name to the
  // folder.
  const std::vector<std::string> clean = {"OUT.ANS", "WC.ASC", "stderr.txt", "stdout.txt"};
  EXPECT_EQ(dir.Names(), clean);
  EXPECT_EQ(dir.Read("OUT.ANS"), "LAST MONTH");
  // The named pipe has to go first. Opening it for writing would wait for a reader, and the next
  // run needs an ordinary file under this name.
  ASSERT_EQ(unlink(dir.Path("WC.ASC").c_str()), 0);
  dir.Write("WC.ASC", Joined(kSample));
  // Runs in the same folder with nothing tidied but the source, so anything the killed run left in
  // the way would show here.
  const int again = Wait(Start(dir, {"--ansi", "OUT.ANS"}));
  ASSERT_TRUE(WIFEXITED(again));
  EXPECT_EQ(WEXITSTATUS(again), 0) << dir.Read("stderr.txt");
  EXPECT_EQ(dir.Read("OUT.ANS"), Joined(kSampleAnsi));
  EXPECT_EQ(dir.Names(), clean);
}

}  // namespace
}  // namespace dyelist
