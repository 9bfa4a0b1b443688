// The order form on the real binary: from the main menu through the form and the previews to
// the order file, the printed letter or the declined screen.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "orderform/expected_order.hh"
#include "pty_session.hh"

namespace dyelist::e2e {
namespace {

using testing::ExampleForm;
using testing::kExampleListing;

constexpr const char kDown[] = "\x1b[B";
constexpr const char kF10[] = "\x1b[21~";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Waits for `text` on `row`; a failure shows the screen.
bool WaitForText(PtySession& s, int row, std::string_view text) {
  const bool shown =
      s.WaitFor([row, text](const VirtualTerminal& t) { return t.RowContains(row, text); }, 10000);
  EXPECT_TRUE(shown) << "waiting for \"" << text << "\" on row " << row << "\n"
                     << s.screen().Dump();
  return shown;
}

// From the main menu to the first question, by `route`.
bool OpenTheForm(PtySession& s, const std::string& route) {
  if (!WaitForText(s, 12, "MAKE ANSI COLOR FILE")) return false;
  s.Write(std::string(kDown) + kDown + "\r");
  if (!WaitForText(s, 17, "Your choice please ->")) return false;
  s.Write(route + "\r");
  if (!WaitForText(s, 23, "TO CONTINUE PRESS")) return false;
  s.Write("\r");
  return WaitForText(s, 3, "Enter the name of your BBS");
}

// Answers every question and both pauses, up to the print question.
bool FillInAndPreview(PtySession& s, const OrderForm& form) {
  std::string keys;
  for (const std::string& answer : testing::AnswersInOrder(form)) keys += answer + "\r";
  // Nothing drops keys before the pause after the last question: type it all ahead.
  s.Write(keys + "\r");
  if (!WaitForText(s, 11, "look like in COLOR")) return false;
  s.Write("\r");
  return WaitForText(s, 19, "Do you wish to PRINT your order (Y/n)?");
}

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
  EXPECT_EQ(ReadFile(s.cwd() / "INCLUDE.FRM"),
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
  s.Write(kF10);
  ASSERT_TRUE(WaitForText(s, 10, "We thank you!"));
  EXPECT_EQ(s.WaitExit(), (ExitStatus{false, 0}));
  EXPECT_EQ(ReadFile(s.cwd() / "printed.txt"),
            testing::LetterBytes(ExampleForm(), kExampleListing));
  EXPECT_FALSE(std::filesystem::exists(s.cwd() / "INCLUDE.FRM"));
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
