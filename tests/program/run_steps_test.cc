#include <gtest/gtest.h>

#include <functional>

#include "program/program.hh"
#include "support/fake_devices.hh"
#include "support/fake_files.hh"

namespace dyelist {
namespace {

// A printer whose closing looks at what the terminal was last shown.
struct WatchingPrinterPort : testing::CapturingPrinterPort {
  int Close() override {
    if (on_close) on_close();
    return CapturingPrinterPort::Close();
  }
  std::function<void()> on_close;
};

Step PrintThenSayGoodbye(Program& program, int) {
  program.con.Printer().PutLine("the letter");
  program.con.PutLine("We thank you!");
  return Step::End(0);
}

TEST(RunSteps, ShowsTheLastScreenBeforeClosingTheFiles) {
  // Closing a spooler can take a while; the user must not look at a stale screen meanwhile.
  WatchingPrinterPort port;
  testing::TestRig rig(&port);
  bool shown = false;
  port.on_close = [&] { shown = rig.terminal.urgent_revision == rig.con.screen().Revision(); };
  EXPECT_EQ(rig.Run(Step::To(PrintThenSayGoodbye)), 0);
  EXPECT_EQ(port.closes, 1);
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace dyelist
