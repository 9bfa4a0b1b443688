// What replacing a batch output keeps of the file that was there: it is renamed over only where
// that loses nothing, and written in place otherwise; and what a failure, a signal or a kill
// leaves of it.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch_rig.hh"
#include "colouriser/sample_directory.hh"
#include "host/stop_signal.hh"
#include "support/fake_files.hh"
#include "support/temp_dir.hh"

namespace dyelist {
namespace {

using testing::Batch;
using testing::TempDir;
using namespace testing::sample;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr uid_t kOtherUser = 1;  // daemon: an owner that is neither root nor nobody

bool IsRoot() {
  return ::geteuid() == 0;
}

bool Have(const char* command) {
  return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; its output.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// Whether the folder's file system keeps user.* attributes.
bool KeepsUserAttributes(const TempDir& dir) {
  const std::string probe = dir.Path("probe");
  dir.Write("probe", "");
  const bool kept = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
  ::unlink(probe.c_str());
  return kept;
}

// The names in the folder that a run may have left: hidden ones of new files.
std::vector<std::string> HiddenNames(const TempDir& dir) {
  std::vector<std::string> hidden;
  for (const std::string& name : dir.Names()) {
    if (name.starts_with(".")) hidden.push_back(name);
  }
  return hidden;
}

struct Target {
  const char* name;
  // What is needed: "root", "setfacl", "user attributes"; empty for nothing.
  std::string needs;
  // Makes OUT.ANS (or what its name leads to) before the run; the output's name.
  std::function<std::string(const TempDir&)> make;
  ReplaceWay way;
  // Checks what the run left, beside the new content of `written`.
  std::function<void(const TempDir&)> check;
  std::string written = "OUT.ANS";  // the file that holds the colour file afterwards
};

TEST(ReplacingOutputs, RenameOnlyWhereThatLosesNothing) {
  const std::string last_month = "LAST MONTH";
  const std::string name_250(250, 'n');
  const std::string name_255(255, 'm');
  const std::vector<Target> targets = {
      {"a new file gets the mode the umask gives", "", [](const TempDir&) { return "OUT.ANS"; },
       ReplaceWay::kRename,
       [](const TempDir& dir) {
         const mode_t mask = ::umask(0);
         ::umask(mask);
         EXPECT_EQ(StatOf(dir.Path("OUT.ANS")).st_mode & 07777, 0666U & ~mask);
       }},
      {"a file keeps its mode", "",
       [&](const TempDir& dir) {
         dir.Write("OUT.ANS", last_month);
         ::chmod(dir.Path("OUT.ANS").c_str(), 0640);
         return "OUT.ANS";
       },
       ReplaceWay::kRename,
       [](const TempDir& dir) { EXPECT_EQ(StatOf(dir.Path("OUT.ANS")).st_mode & 07777, 0640U); }},
      {"a file keeps its access control list", "setfacl",
       [&](const TempDir& dir) {
         dir.Write("OUT.ANS", last_month);
         ::chmod(dir.Path("OUT.ANS").c_str(), 0640);
         Shell("setfacl -m u:nobody:rw '" + dir.Path("OUT.ANS") + "'");
         return "OUT.ANS";
       },
       ReplaceWay::kRename,
       [](const TempDir& dir) {
         const std::string acl = Shell("getfacl -c '" + dir.Path("OUT.ANS") + "' 2>/dev/null");
         EXPECT_NE(acl.find("user:nobody:rw-"), std::string::npos) << acl;
         EXPECT_NE(acl.find("group::r--"), std::string::npos) << acl;
         EXPECT_NE(acl.find("mask::rw-"), std::string::npos) << acl;
         EXPECT_EQ(StatOf(dir.Path("OUT.ANS")).st_mode & 07777, 0660U) << "the mask";
       }},
      {"a file without a list in a folder whose default gives one stays without", "setfacl",
       [&](const TempDir& dir) {
         dir.Write("OUT.ANS", last_month);
         ::chmod(dir.Path("OUT.ANS").c_str(), 0600);
         Shell("setfacl -d -m u:nobody:rwx '" + dir.path() + "'");
         return "OUT.ANS";
       },
       ReplaceWay::kRename,
       [](const TempDir& dir) {
         const std::string acl = Shell("getfacl -c '" + dir.Path("OUT.ANS") + "' 2>/dev/null");
         EXPECT_EQ(acl.find("nobody"), std::string::npos) << acl;
         EXPECT_EQ(StatOf(dir.Path("OUT.ANS")).st_mode & 07777, 0600U);
       }},
      {"a file keeps its user attributes", "user attributes",
       [&](const TempDir& dir) {
         dir.Write("OUT.ANS", last_month);
         ::setxattr(dir.Path("OUT.ANS").c_str(), "user.board", "main", 4, 0);
         return "OUT.ANS";
       },
       ReplaceWay::kRename,
       [](const TempDir& dir) {
         char value[16] = {};
         EXPECT_EQ(::getxattr(dir.Path("OUT.ANS").c_str(), "user.board", value, sizeof value), 4);
         EXPECT_EQ(std::string(value), "main");
       }},
      {"another user's file, replaced by root, keeps its owner and group", "root",
       [&](const TempDir& dir) {
         dir.Write("OUT.ANS", last_month);
         EXPECT_EQ(::chown(dir.Path("OUT.ANS").c_str(), kOtherUser, kNoGroup), 0);
         ::chmod(dir.Path("OUT.ANS").c_str(), 0664);
         return "OUT.ANS";
       },
       ReplaceWay::kRename,
       [](const TempDir& dir) {
         const struct stat st = StatOf(dir.Path("OUT.ANS"));
         EXPECT_EQ(st.st_uid, kOtherUser);
         EXPECT_EQ(st.st_gid, kNoGroup);
         EXPECT_EQ(st.st_mode & 07777, 0664U);
       }},
      {"a file with another hard link is written in place", "",
       [&](const TempDir& dir) {
         dir.Write("OUT.ANS", last_month);
         ::link(dir.Path("OUT.ANS").c_str(), dir.Path("PUB.ANS").c_str());
         return "OUT.ANS";
       },
       ReplaceWay::kInPlace,
       [](const TempDir& dir) {
         EXPECT_EQ(dir.Read("PUB.ANS"), Joined(kSampleAnsi));
         EXPECT_EQ(StatOf(dir.Path("OUT.ANS")).st_nlink, 2U);
       }},
      {"a dangling link stays, and the file it names is made", "",
       [](const TempDir& dir) {
         ::mkdir(dir.Path("sub").c_str(), 0700);
         ::symlink("sub/new.ans", dir.Path("D.ANS").c_str());
         return "D.ANS";
       },
       ReplaceWay::kRename,
       [](const TempDir& dir) {
         EXPECT_TRUE(S_ISLNK(StatOf(dir.Path("D.ANS")).st_mode));
         EXPECT_TRUE(S_ISREG(StatOf(dir.Path("sub/new.ans")).st_mode));
       },
       "sub/new.ans"},
      {"a name of 250 bytes", "", [&](const TempDir&) { return name_250; }, ReplaceWay::kRename,
       [](const TempDir&) {}, name_250},
      {"a name of 255 bytes, replacing a file", "",
       [&](const TempDir& dir) {
         dir.Write(name_255, last_month);
         return name_255;
       },
       ReplaceWay::kRename, [](const TempDir&) {}, name_255},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    Batch batch;
    if (t.needs == "root" && !IsRoot()) {
      std::cout << "[  SKIPPED ] " << t.name << ": needs root\n";
      continue;
    }
    if (t.needs == "setfacl" && (!Have("setfacl") || !KeepsUserAttributes(batch.dir))) {
      std::cout << "[  SKIPPED ] " << t.name << ": needs setfacl and a file system with ACLs\n";
      continue;
    }
    if (t.needs == "user attributes" && !KeepsUserAttributes(batch.dir)) {
      std::cout << "[  SKIPPED ] " << t.name << ": the file system keeps no user attributes\n";
      continue;
    }
    batch.dir.Write("WC.ASC", Joined(kSample));
    const std::string output = t.make(batch.dir);
    ASSERT_EQ(batch.Run(OutputMode::kAnsi, output), 0) << batch.err.str();
    EXPECT_EQ(batch.dir.Read(t.written), Joined(kSampleAnsi));
    ASSERT_EQ(batch.fs.ways.size(), 1U);
    EXPECT_EQ(batch.fs.ways[0], t.way);
    t.check(batch.dir);
    EXPECT_EQ(HiddenNames(batch.dir), std::vector<std::string>{}) << "nothing hidden is left";
    EXPECT_EQ(batch.fs.open_handles, 0);
  }
}

// A handle the test holds open, named through /proc: not ours to make again.
TEST(ReplacingOutputs, ANameInProcIsWrittenInPlace) {
  Batch batch;
  batch.dir.Write("WC.ASC", Joined(kSample));
  batch.dir.Write("LOG", "LAST MONTH");
  const int fd = ::open(batch.dir.Path("LOG").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(batch.Run(OutputMode::kAnsi, "/proc/self/fd/" + std::to_string(fd)), 0)
      << batch.err.str();
  ::close(fd);
  EXPECT_EQ(batch.dir.Read("LOG"), Joined(kSampleAnsi));
  ASSERT_EQ(batch.fs.ways.size(), 1U);
  EXPECT_EQ(batch.fs.ways[0], ReplaceWay::kInPlace);
}

TEST(ReplacingOutputs, ALoopOfLinksIsRefusedAndLeftAlone) {
  Batch batch;
  batch.dir.Write("WC.ASC", Joined(kSample));
  ASSERT_EQ(::symlink("B.ANS", batch.dir.Path("A.ANS").c_str()), 0);
  ASSERT_EQ(::symlink("A.ANS", batch.dir.Path("B.ANS").c_str()), 0);
  EXPECT_EQ(batch.Run(OutputMode::kAnsi, "A.ANS"), 1);
  EXPECT_EQ(batch.err.str(),
            "dyelist: A.ANS: Path not found: the name is a loop of symbolic links\n");
  char to[16] = {};
  EXPECT_EQ(::readlink(batch.dir.Path("A.ANS").c_str(), to, sizeof to), 5);
  EXPECT_EQ(std::string(to), "B.ANS");
  EXPECT_EQ(batch.dir.Names(), (std::vector<std::string>{"A.ANS", "B.ANS", "WC.ASC"}));
}

// As another user: a run in a forked child that takes that user's ids first. Its exit status is
// the run's, or 100 + the way its output took.
int RunAs(uid_t uid, gid_t gid, const TempDir& dir, const std::string& output) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) _exit(90);
    const NeverStop never;
    testing::FaultyFileSystem fs(never, dir.path());
    std::ostringstream out, err;
    const int status =
        RunBatchConversion(BatchRequest{OutputMode::kAnsi, output, "WC.ASC"}, out, err, fs);
    if (status != 0 || fs.ways.size() != 1) _exit(status == 0 ? 91 : status);
    _exit(100 + static_cast<int>(fs.ways[0]));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

TEST(ReplacingOutputs, WhatAnotherUserMayNotRecreateIsWrittenInPlace) {
  if (!IsRoot()) GTEST_SKIP() << "needs root, to run as nobody over files of other users";
  const int in_place = 100 + static_cast<int>(ReplaceWay::kInPlace);
  {
    // A group member writing another user's group-writable file.
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    dir.Write("WC.ASC", Joined(kSample));
    ::chmod(dir.Path("WC.ASC").c_str(), 0644);
    dir.Write("OUT.ANS", "LAST MONTH");
    ASSERT_EQ(::chown(dir.Path("OUT.ANS").c_str(), kOtherUser, kNoGroup), 0);
    ::chmod(dir.Path("OUT.ANS").c_str(), 0664);
    EXPECT_EQ(RunAs(kNobody, kNoGroup, dir, "OUT.ANS"), in_place);
    const struct stat st = StatOf(dir.Path("OUT.ANS"));
    EXPECT_EQ(st.st_uid, kOtherUser) << "the owner stays";
    EXPECT_EQ(st.st_gid, kNoGroup);
    EXPECT_EQ(dir.Read("OUT.ANS"), Joined(kSampleAnsi));
    EXPECT_EQ(HiddenNames(dir), std::vector<std::string>{});
  }
  {
    // A file the user may write, in a folder the user may not.
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    dir.Write("WC.ASC", Joined(kSample));
    ::chmod(dir.Path("WC.ASC").c_str(), 0644);
    dir.Write("OUT.ANS", "LAST MONTH");
    ASSERT_EQ(::chown(dir.Path("OUT.ANS").c_str(), kNobody, kNoGroup), 0);
    EXPECT_EQ(RunAs(kNobody, kNoGroup, dir, "OUT.ANS"), in_place);
    EXPECT_EQ(dir.Read("OUT.ANS"), Joined(kSampleAnsi));
    EXPECT_EQ(StatOf(dir.Path("OUT.ANS")).st_uid, kNobody);
  }
}

// A run in a forked child on a source that arrives through a pipe and stops in the middle, so
// that the child waits with its new file made; the names in the folder while it waits.
struct WaitingRun {
  explicit WaitingRun(const TempDir& dir, bool named_new_files) {
    ::mkfifo(dir.Path("WC.ASC").c_str(), 0600);
    child = ::fork();
    if (child == 0) {
      const rlimit no_core{0, 0};  // the signals that dump core must not leave one here
      ::setrlimit(RLIMIT_CORE, &no_core);
      // The child is the program itself: the signals' stop request, as batch mode has it.
      const SignalStopRequest stop;
      testing::FaultyFileSystem fs(stop, dir.path());
      if (named_new_files) fs.real().NameNewFiles();
      std::ostringstream out, err;
      const int status =
          RunBatchConversion(BatchRequest{OutputMode::kAnsi, "OUT.ANS"}, out, err, fs);
      DieOfStopSignal(stop);
      _exit(status);
    }
    pipe = ::open(dir.Path("WC.ASC").c_str(), O_WRONLY);
    const std::string part = Joined(Lines(kSample.begin(), kSample.begin() + 19));
    [[maybe_unused]] const ssize_t n = ::write(pipe, part.data(), part.size());
    // The child has made its new file once it waits for more of the source.
    for (int i = 0; i < 400 && State() != 'S'; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~WaitingRun() {
    if (pipe >= 0) ::close(pipe);
    if (child > 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
  }
  char State() const {
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
  }
  // Sends `signo` and waits for the end: the signal it died of, or -1.
  int End(int signo) {
    ::kill(child, signo);
    ::close(pipe);
    pipe = -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    child = -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
  }

  pid_t child = -1;
  int pipe = -1;
};

TEST(ReplacingOutputs, ASignalLeavesNoHiddenFile) {
  const int signals[] = {SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                         SIGXCPU, SIGPIPE, SIGTRAP, SIGSYS,  SIGABRT};
  for (const bool named : {false, true}) {
    for (const int signo : signals) {
      SCOPED_TRACE(std::string(sigabbrev_np(signo)) + (named ? ", named new file" : ""));
      TempDir dir;
      dir.Write("OUT.ANS", "LAST MONTH");
      WaitingRun run(dir, named);
      EXPECT_EQ(HiddenNames(dir).size(), named ? 1U : 0U) << "the new file, named or not";
      EXPECT_EQ(run.End(signo), signo);
      EXPECT_EQ(dir.Read("OUT.ANS"), "LAST MONTH");
      EXPECT_EQ(dir.Names(), (std::vector<std::string>{"OUT.ANS", "WC.ASC"}));
    }
  }
}

TEST(ReplacingOutputs, AfterAKillTheNextRunLeavesNothingBehind) {
  // Where a new file has no name, a kill leaves nothing; where it has one, the next run clears
  // it once its maker has gone.
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named new files" : "nameless new files");
    TempDir dir;
    dir.Write("OUT.ANS", "LAST MONTH");
    {
      WaitingRun run(dir, named);
      EXPECT_EQ(run.End(SIGKILL), SIGKILL);
    }
    const std::vector<std::string> left = HiddenNames(dir);
    EXPECT_EQ(left.size(), named ? 1U : 0U);
    for (const std::string& name : left) {
      EXPECT_TRUE(name.starts_with(".OUT.ANS.dyelist-")) << name;
      // Older than a run that is just making it could be.
      const timespec old[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
      ::utimensat(AT_FDCWD, dir.Path(name).c_str(), old, 0);
    }
    ::unlink(dir.Path("WC.ASC").c_str());
    dir.Write("WC.ASC", Joined(kSample));
    const NeverStop never;
    testing::FaultyFileSystem fs(never, dir.path());
    if (named) fs.real().NameNewFiles();
    std::ostringstream out, err;
    EXPECT_EQ(RunBatchConversion(BatchRequest{OutputMode::kAnsi, "OUT.ANS"}, out, err, fs), 0);
    EXPECT_EQ(dir.Read("OUT.ANS"), Joined(kSampleAnsi));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"OUT.ANS", "WC.ASC"}));
  }
}

}  // namespace
}  // namespace dyelist
