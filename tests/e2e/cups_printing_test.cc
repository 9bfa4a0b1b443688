// The order letter through a real CUPS spooler, as an operator prints it: route 1 pipes the
// letter into `lp -o raw` for a raw queue of a cupsd of the test's own, whose device is a printer
// the test owns on the loopback interface. What reaches that printer must be the letter, byte for
// byte; a spooler that cannot take the job must end the run with the error report.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cups_server.hh"
#include "loopback_printer.hh"
#include "order_form_steps.hh"
#include "orderform/expected_order.hh"
#include "pty_session.hh"
#include "support/temp_dir.hh"

namespace dyelist::e2e {
namespace {

using testing::ExampleForm;
using ::testing::HasSubstr;
using testing::kExampleListing;

constexpr char kQueue[] = "letters";
// How long CUPS may take to hand a job to the printer.
constexpr int kJobLimitMs = 30000;
constexpr int kEndLimitMs = 10000;

std::string Letter() {
  return testing::LetterBytes(ExampleForm(), kExampleListing);
}

// Route 1 from the main menu to the printed letter, then F10, which ends the program and so
// closes the printer: the spooler's exit status is known from then on.
bool PrintTheLetterAndQuit(PtySession& s) {
  if (!OpenTheForm(s, "1") || !FillInAndPreview(s, ExampleForm())) return false;
  s.Write("y\r");
  if (!WaitForText(s, 23, "TO RE-START PRESS")) return false;
  s.Write(testing::XtermBytes("<f10>"));
  return true;
}

// The report takes no key until it has stood for a moment (type-ahead is dropped): a key every
// half second until the program ends, for kEndLimitMs at most.
std::optional<ExitStatus> KeyUntilItEnds(PtySession& s) {
  for (int waited = 0; waited < kEndLimitMs; waited += 500) {
    s.Write(" ");
    if (std::optional<ExitStatus> status = s.WaitExit(500)) return status;
  }
  return std::nullopt;
}

// A cupsd of the test's own with one raw queue, kQueue, that prints to a loopback printer.
class CupsPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!cups_.Running()) {
      GTEST_SKIP() << "cupsd cannot be started on this machine, so nothing can be printed "
                      "through CUPS here: "
                   << cups_.Failure();
    }
    // A queue without a driver passes the job's bytes on unchanged: a raw queue. (`-m raw` makes
    // the same queue on CUPS 2.4, with a warning that raw queues are deprecated.)
    Admin({"lpadmin", "-p", kQueue, "-E", "-v", printer_.Uri()});
  }

  // Runs a CUPS command that must succeed.
  void Admin(const std::vector<std::string>& argv) {
    const ToolRun run = cups_.Run(argv);
    ASSERT_TRUE(run.Succeeded()) << argv[0] << " failed (status " << run.status
                                 << "): " << run.output << "\n"
                                 << cups_.Log();
  }

  // dyelist with `spooler` as its printer, talking to this server.
  PtyOptions Dyelist(const std::string& spooler) const {
    PtyOptions options;
    options.env["DYELIST_PRINTER"] = spooler;
    options.env["DYELIST_SOUND"] = "off";
    for (const auto& [name, value] : cups_.ClientEnvironment()) options.env[name] = value;
    return options;
  }

  // The next job's bytes at the printer; a failure when none comes.
  std::string Printed() {
    const std::optional<std::string> bytes = printer_.Receive(kJobLimitMs);
    EXPECT_TRUE(bytes.has_value()) << "no job reached the printer within " << kJobLimitMs << " ms\n"
                                   << cups_.Run({"lpstat", "-l", "-t"}).output << "\n"
                                   << cups_.Log();
    return bytes.value_or("");
  }

  // Declared before the server, so that cupsd has ended before the printer goes.
  LoopbackPrinter printer_;
  CupsServer cups_;
};

TEST_F(CupsPrinting, LetterReachesTheRawQueueByteForByte) {
  PtySession s(Dyelist(std::string("|lp -d ") + kQueue + " -o raw"));
  ASSERT_TRUE(PrintTheLetterAndQuit(s));
  ASSERT_TRUE(WaitForText(s, 10, "We thank you!"));
  EXPECT_EQ(s.WaitExit(kEndLimitMs), (ExitStatus{false, 0})) << s.screen().Dump();
  EXPECT_EQ(Printed(), Letter());
}

// A stopped ("disabled") queue still accepts jobs: the program ends without an error and the
// letter waits in the queue until the queue is started again.
TEST_F(CupsPrinting, StoppedQueueKeepsTheLetterUntilItIsStarted) {
  Admin({"cupsdisable", kQueue});
  PtySession s(Dyelist(std::string("|lp -d ") + kQueue + " -o raw"));
  ASSERT_TRUE(PrintTheLetterAndQuit(s));
  ASSERT_TRUE(WaitForText(s, 10, "We thank you!"));
  EXPECT_EQ(s.WaitExit(kEndLimitMs), (ExitStatus{false, 0})) << s.screen().Dump();

  const ToolRun queued = cups_.Run({"lpstat", "-o", kQueue});
  EXPECT_THAT(queued.output, HasSubstr(std::string(kQueue) + "-1"));
  EXPECT_FALSE(printer_.JobWaiting()) << "a stopped queue printed";
  Admin({"cupsenable", kQueue});
  EXPECT_EQ(Printed(), Letter());
}

// How the server or the queue is spoiled before the letter is printed.
void DisableAndReject(CupsServer& cups) {
  for (const char* command : {"cupsdisable", "cupsreject"}) {
    const ToolRun run = cups.Run({command, kQueue});
    ASSERT_TRUE(run.Succeeded()) << command << ": " << run.output;
  }
}
void LeaveAsItIs(CupsServer&) {}
void StopTheServer(CupsServer& cups) {
  cups.Stop();
}

struct SpoolerFailure {
  const char* name;
  void (*spoil)(CupsServer& cups);
  const char* queue;
  const char* says;  // part of what lp writes on its standard error
};

void PrintTo(const SpoolerFailure& c, std::ostream* os) {
  *os << c.name;
}

class CupsSpoolerFailure : public CupsPrinting,
                           public ::testing::WithParamInterface<SpoolerFailure> {};

const SpoolerFailure kSpoolerFailures[] = {
    // As `lpadmin` leaves a queue made without -E: stopped and rejecting jobs.
    {"DisabledQueueRejectingJobs", DisableAndReject, kQueue, "is not accepting jobs"},
    {"NoSuchQueue", LeaveAsItIs, "no-such-queue", "does not exist"},
    {"ServerNotRunning", StopTheServer, kQueue, "lp: Error"},
};

TEST_P(CupsSpoolerFailure, GivesTheErrorReport) {
  const SpoolerFailure& c = GetParam();
  c.spoil(cups_);
  if (HasFatalFailure()) return;
  // The README's way to keep the spooler's own message: redirect it inside the command.
  PtySession s(Dyelist(std::string("|lp -d ") + c.queue + " -o raw 2>>lp.log"));
  ASSERT_TRUE(PrintTheLetterAndQuit(s));
  ASSERT_TRUE(WaitForText(s, 0, "Hit any key to return to system"));
  EXPECT_TRUE(s.screen().Contains("Device fault in line")) << s.screen().Dump();
  EXPECT_EQ(KeyUntilItEnds(s), (ExitStatus{false, 1})) << s.screen().Dump();
  EXPECT_THAT(testing::ReadFileBytes(s.cwd() / "lp.log"), HasSubstr(c.says));
  EXPECT_FALSE(printer_.JobWaiting()) << "a job reached the printer";
}

INSTANTIATE_TEST_SUITE_P(Cases, CupsSpoolerFailure, ::testing::ValuesIn(kSpoolerFailures),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace dyelist::e2e
