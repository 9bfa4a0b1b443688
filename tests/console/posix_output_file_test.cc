// The file table on the POSIX host's file system: links, permission bits, pipes and signals.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include "console/files.hh"
#include "console/program_exit.hh"
#include "host/posix_file_system.hh"
#include "support/fake_devices.hh"
#include "support/fake_files.hh"
#include "support/temp_dir.hh"

namespace dyelist {
namespace {

using testing::FailureOf;
using testing::TempDir;

using Table = testing::FileTableRig;

TEST(OutputFile, FileAlreadyOpenUnderAnySpelling) {
  struct Case {
    const char* name;
    const char* output_name;
  } cases[] = {
      {"the same name", "WC.ASC"},
      {"with ./", "./WC.ASC"},
      {"through a directory and back", "sub/../WC.ASC"},
      {"a symbolic link", "LINK.ASC"},
      {"a hard link", "HARD.ASC"},
  };
  for (const Case& c : cases) {
    Table t;
    t.dir.Write("WC.ASC", "directory\r\n");
    ASSERT_EQ(::mkdir(t.dir.Path("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("WC.ASC", t.dir.Path("LINK.ASC").c_str()), 0);
    ASSERT_EQ(::link(t.dir.Path("WC.ASC").c_str(), t.dir.Path("HARD.ASC").c_str()), 0);
    t.table.OpenForInput("WC.ASC", 1);
    EXPECT_EQ(FailureOf([&] { t.table.OpenForOutput(c.output_name, 2); }), "File already open")
        << c.name;
    t.table.CloseAllFiles();
    // The source is untouched.
    EXPECT_EQ(t.dir.Read("WC.ASC"), "directory\r\n") << c.name;
    EXPECT_EQ(t.fs.open_handles, 0) << c.name;
  }
}

TEST(OutputFile, ReadOnlyOpenSourceIsStillAlreadyOpen) {
  Table t;
  t.dir.Write("WC.ASC", "keep");
  ASSERT_EQ(::chmod(t.dir.Path("WC.ASC").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(t.dir.path().c_str(), 0755), 0);
  // As a user who may not write the file (the super-user may write anything).
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    t.table.OpenForInput("WC.ASC", 1);
    ::_exit(FailureOf([&] { t.table.OpenForOutput("WC.ASC", 2); }) == "File already open" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(t.dir.Read("WC.ASC"), "keep");
}

TEST(PosixFileSystem, WritesOutTheDiskBuffersOfItsFolder) {
  TempDir dir;
  const NeverStop never;
  PosixFileSystem fs(never, dir.path());
  EXPECT_EQ(fs.Sync(), 0);
  // A folder that cannot be opened is not quietly replaced by the current directory.
  PosixFileSystem missing(never, dir.Path("gone"));
  EXPECT_EQ(missing.OpenForWriting("x").error, EBADF);
  EXPECT_FALSE(dir.Exists("x"));
}

TEST(PosixFileSystem, OpeningAPipeOutlastsASignalAndEndsOnAStopRequest) {
  TempDir dir;
  const std::string fifo = dir.Path("WC.ASC");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A handler without SA_RESTART, as the terminal front end installs them.
  struct sigaction quiet {};
  quiet.sa_handler = [](int) {};
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &quiet, &previous), 0);
  const pthread_t opener = pthread_self();
  std::thread other_end([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pthread_kill(opener, SIGUSR1);  // interrupts the open, which must simply go on waiting
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd >= 0) ::close(fd);
  });
  testing::FakeStopRequest stop;
  PosixFileSystem fs(stop, dir.path());
  const OpenResult opened = fs.OpenForReading("WC.ASC");
  other_end.join();
  EXPECT_EQ(opened.error, 0);
  if (opened.handle >= 0) fs.Close(opened.handle);

  // With a stop requested by the time the signal comes, the wait ends through the step loop.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.reason = SIGTERM;
    pthread_kill(opener, SIGUSR1);
  });
  EXPECT_THROW(fs.OpenForReading("WC.ASC"), ProgramExit);
  stopper.join();
  sigaction(SIGUSR1, &previous, nullptr);
}

}  // namespace
}  // namespace dyelist
