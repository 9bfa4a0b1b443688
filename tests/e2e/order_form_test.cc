// The order form on the real binary: from the main menu through the form and the previews to
// the order file, the printed letter or the declined screen.

#include <gtest/gtest.h>

#include <filesystem>

#include "order_form_steps.hh"
#include "orderform/expected_order.hh"
#include "pty_session.hh"
#include "support/temp_dir.hh"

namespace dyelist::e2e {
namespace {

using testing::ExampleForm;
using testing::kExampleListing;

TEST(OrderFormRun, UploadRouteWritesTheOrderFile) {
  PtySession s;
  ASSERT_TRUE(OpenTheForm(s, "2"));
  ASSERT_TRUE(FillInAndPreview(s, ExampleForm()));
  // The colour preview, each field in its colour.
  EXPECT_TRUE(s.screen().TextIs(13, 3, "The Example Board", 15, 0)) << s.screen().Dump();
  EXPECT_TRUE(s.screen().TextIs(14, 33, "TEST-DRIVE", 12, 0));
  EXPECT_TRUE(s.screen().TextIs(14, 75, "40", 9, 0));
  s.Write("\r");
  ASSERT_TRUE(WaitForText(s, 13, "We thank you!"));
  EXPECT_TRUE(s.screen().TextIs(12, 1, "ZEPHRA MAIL ROOM  [555] 555-0142", 13, 0));
  EXPECT_EQ(s.WaitExit(), (ExitStatus{false, 0}));
  EXPECT_EQ(testing::ReadFileBytes(s.cwd() / "INCLUDE.FRM"),
            testing::OrderFileBytes({kExampleListing.begin(), kExampleListing.end()}));
}

TEST(OrderFormRun, MailRoutePrintsTheLetterThroughASpooler) {
  PtyOptions options;
  options.env["DYELIST_PRINTER"] = "|cat > printed.txt";
  PtySession s(options);
  ASSERT_TRUE(OpenTheForm(s, "1"));
  ASSERT_TRUE(FillInAndPreview(s, ExampleForm()));
  s.Write("y\r");
  ASSERT_TRUE(WaitForText(s, 23, "TO RE-START PRESS"));
  EXPECT_TRUE(s.screen().TextIs(1, 1, "The name of my Wildcat! BBS is: ", 14, 0))
      << s.screen().Dump();
  s.Write(testing::XtermBytes("<f10>"));
  ASSERT_TRUE(WaitForText(s, 10, "We thank you!"));
  EXPECT_EQ(s.WaitExit(), (ExitStatus{false, 0}));
  EXPECT_EQ(testing::ReadFileBytes(s.cwd() / "printed.txt"),
            testing::LetterBytes(ExampleForm(), kExampleListing));
  EXPECT_FALSE(std::filesystem::exists(s.cwd() / "INCLUDE.FRM"));
}

// A spooler that writes to the terminal (as an ssh asking for a password does) when the printer
// is closed: the last screen is drawn whole again afterwards.
TEST(OrderFormRun, TheScreenIsDrawnAgainAfterASpoolerWroteOnTheTerminal) {
  PtyOptions options;
  options.env["DYELIST_PRINTER"] =
      "|cat > printed.txt; printf '\\033[HSPOOLER WAS HERE\\r\\n' > /dev/tty";
  PtySession s(options);
  ASSERT_TRUE(OpenTheForm(s, "1"));
  ASSERT_TRUE(FillInAndPreview(s, ExampleForm()));
  s.Write("y\r");
  ASSERT_TRUE(WaitForText(s, 23, "TO RE-START PRESS"));
  s.Write(testing::XtermBytes("<f10>"));
  EXPECT_EQ(s.WaitExit(), (ExitStatus{false, 0}));
  s.Pump(200);
  EXPECT_FALSE(s.screen().Contains("SPOOLER WAS HERE")) << s.screen().Dump();
  EXPECT_TRUE(s.screen().RowContains(10, "We thank you!")) << s.screen().Dump();
  EXPECT_EQ(testing::ReadFileBytes(s.cwd() / "printed.txt"),
            testing::LetterBytes(ExampleForm(), kExampleListing));
}

TEST(OrderFormRun, DecliningAtThePrintQuestionProducesNothing) {
  PtySession s;
  ASSERT_TRUE(OpenTheForm(s, "2"));
  ASSERT_TRUE(FillInAndPreview(s, ExampleForm()));
  s.Write("n\r");
  ASSERT_TRUE(WaitForText(s, 1, "You have elected not to print your order."));
  EXPECT_TRUE(s.screen().TextIs(7, 1, "ZEPHRA Panterrestria Wildcat! BBS Directory", 7, 0));
  EXPECT_EQ(s.WaitExit(), (ExitStatus{false, 0}));
  EXPECT_FALSE(std::filesystem::exists(s.cwd() / "INCLUDE.FRM"));
}

}  // namespace
}  // namespace dyelist::e2e
