// The error report of failures that only a POSIX host makes: a full device, permission bits,
// a limit on open files, a missing printer device.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "console/error_report.hh"
#include "console/statements.hh"
#include "fatal_error_rig.hh"
#include "host/posix_printer_port.hh"
#include "support/fake_devices.hh"

namespace dyelist {
namespace {

using testing::TestRig;
using namespace testing::report;

// Runs `check` in a child process and returns what it returns ("" when all held). Faults that
// change the whole process (fewer files allowed, fewer rights) stay in the child.
std::string InChild(const std::function<std::string()>& check) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    const std::string result = check();
    const ssize_t ignored = ::write(ends[1], result.data(), result.size());
    static_cast<void>(ignored);
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string result;
  char buf[512];
  for (ssize_t n; (n = ::read(ends[0], buf, sizeof buf)) > 0;) {
    result.append(buf, static_cast<std::size_t>(n));
  }
  ::close(ends[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "the child process failed (" + std::to_string(status) + "): " + result;
  }
  return result;
}

// Gives up the rights of the super-user, who may write where nobody else may.
bool DropPrivileges() {
  if (::geteuid() != 0) return true;
  constexpr uid_t kNobody = 65534;
  return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

TEST(FatalError, FullDevice) {
  const FailureCase cases[] = {
      {"full disk at a block", NoSetup,
       [](Program& p) { p.con.OpenForOutput("/dev/full", 10).Put(std::string(600, 'x')); },
       "Disk full"},
      {"full disk when the file is completed", NoSetup,
       [](Program& p) { p.con.OpenForOutput("/dev/full", 10).PutLine("short"); }, "Disk full"},
  };
  for (const FailureCase& c : cases) {
    TestRig rig;
    c.setup(rig);
    EXPECT_EQ(Outcome(rig, c.body), Expected(c.message, 10)) << c.name;
    EXPECT_EQ(rig.files.open_handles, 0) << c.name;
  }
}

TEST(FatalError, MissingPrinterDevice) {
  TestRig rig(std::string_view("/dev/no-such-printer-port"));
  EXPECT_EQ(Outcome(rig, [](Program& p) { p.con.Printer().PutLine("Dear Sir"); }),
            Expected("Device unavailable", statement::kPrinter));
}

TEST(FatalError, AFailingCloseInTheReportIsShownOnce) {
  TestRig rig;
  EXPECT_EQ(Outcome(rig,
                    [](Program& p) {
                      p.con.OpenForOutput("/dev/full", 20).Put("pending");
                      p.con.OpenForInput("MISSING", 11);
                    }),
            Expected("File not found", 11));
  EXPECT_EQ(Row(rig.con.screen(), 3), "");
  EXPECT_EQ(Row(rig.con.screen(), 4), ReportLine("Disk full", 20));
  EXPECT_EQ(Row(rig.con.screen(), 5), "");
}

TEST(FatalError, ReadOnlyFileAndDirectory) {
  TestRig rig;
  rig.dir.Write("RO.TXT", "old");
  ASSERT_EQ(::mkdir(rig.dir.Path("locked").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(rig.dir.Path("RO.TXT").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(rig.dir.path().c_str(), 0755), 0);
  const std::string got = InChild([&] {
    if (!DropPrivileges()) return std::string("cannot drop privileges");
    std::string results;
    for (const char* name : {"RO.TXT", "locked/NEW.TXT"}) {
      TestRig child(nullptr);
      // The child's own rig has its own folder; reach the prepared one by its full path.
      results += Outcome(
          child, [&](Program& p) { p.con.OpenForOutput(rig.dir.Path(name), 30).PutLine("new"); });
      results += "\n";
    }
    return results;
  });
  const std::string expected = Expected("Path/File access error", 30) + "\n";
  EXPECT_EQ(got, expected + expected);
  EXPECT_EQ(rig.dir.Read("RO.TXT"), "old");
  EXPECT_FALSE(rig.dir.Exists("locked/NEW.TXT"));
}

TEST(FatalError, TooManyOpenFiles) {
  TestRig rig;
  rig.dir.Write("WC.ASC", "a\r\n");
  // The same calls once with handles to spare: a sanitizer checks each kind of call the first
  // time and needs handles of its own to do so.
  rig.terminal.redirected = true;
  rig.Run([](Program& p) {
    p.con.OpenForInput("WC.ASC", 40);
    p.con.OpenForOutput("OUT.ANS", 40);
    p.con.OpenForInput("MISSING", 40);
  });
  rig.con.ClearScreen();
  const std::string got = InChild([&] {
    std::string results;
    const std::pair<const char*, void (*)(Program&)> bodies[] = {
        {"input", [](Program& p) { p.con.OpenForInput("WC.ASC", 40); }},
        {"output", [](Program& p) { p.con.OpenForOutput("OUT.ANS", 40); }},
    };
    for (const auto& [name, body] : bodies) {
      // No handle is free any more: the next open is refused.
      const int lowest_free = ::dup(0);
      ::close(lowest_free);
      const rlimit limit{static_cast<rlim_t>(lowest_free), static_cast<rlim_t>(lowest_free)};
      rlimit saved{};
      ::getrlimit(RLIMIT_NOFILE, &saved);
      ::setrlimit(RLIMIT_NOFILE, &limit);
      rig.terminal.redirected = true;
      const std::optional<int> status = rig.Run(body);
      results += std::string(name) + " " + (status ? std::to_string(*status) : "-") + ": " +
                 Row(rig.con.screen(), 2) + "\n";
      rig.con.ClearScreen();
      rig.con.MoveCursor(1, 1);
      ::setrlimit(RLIMIT_NOFILE, &saved);
    }
    return results;
  });
  EXPECT_EQ(got, "input " + Expected("Too many files", 40) + "\noutput " +
                     Expected("Too many files", 40) + "\n");
}

}  // namespace
}  // namespace dyelist
