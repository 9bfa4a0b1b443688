// The real binary in terminals smaller than its 80x25 screen: the window asked to grow once and
// given its size back, the screen seen through 24 rows where it does not grow, and the notice
// of a terminal smaller still, which the keys that quit end.

#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <optional>
#include <regex>
#include <string>

#include "order_form_steps.hh"
#include "pty_session.hh"
#include "support/key_text.hh"
#include "support/temp_dir.hh"

namespace dyelist::e2e {
namespace {

constexpr char kAskFor80x25[] = "\x1b[8;25;80t";
const std::string kF10 = testing::XtermBytes("<f10>");

std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

// The window-size requests among what the program wrote.
std::size_t SizeRequests(const std::string& output) {
  static const std::regex kRequest("\x1b\\[8;[0-9]+;[0-9]+t");
  return static_cast<std::size_t>(
      std::distance(std::sregex_iterator(output.begin(), output.end(), kRequest), {}));
}

ScreenCondition Shows(int row, int column, std::string text, int fg, int bg) {
  return [=](const VirtualTerminal& t) { return t.TextIs(row, column, text, fg, bg); };
}

PtyOptions In80x24(const testing::TempDir& dir) {
  PtyOptions options;
  options.rows = 24;
  options.cwd = dir.path();
  options.env["DYELIST_SOUND"] = "off";
  return options;
}

TEST(SmallTerminal, TitleMenuAndAConversionIn24Rows) {
  testing::TempDir dir;
  dir.Write("WC.ASC", testing::ReadFileBytes(DYELIST_SAMPLE_DIRECTORY));
  PtySession s(In80x24(dir));
  ASSERT_TRUE(s.WaitFor(MenuShown)) << s.screen().Dump();
  EXPECT_EQ(Count(s.Output(), kAskFor80x25), 1U) << "the window is asked once to grow";

  // Rows 1 to 24 of the title screen: the title bar on top, the black band at the bottom; the
  // version bar of row 25 is the one row not shown.
  const VirtualTerminal& t = s.screen();
  EXPECT_TRUE(t.TextIs(1, 36, "DYELIST!", 15, 1)) << t.Dump();
  EXPECT_TRUE(t.TextIs(9, 14, "USE <SPACEBAR> OR CURSOR KEYS TO HIGHLIGHT SELECTION", 14, 1));
  EXPECT_TRUE(t.TextIs(24, 1, std::string(80, ' '), 9, 0));
  s.Write(testing::XtermBytes("<down>"));
  ASSERT_TRUE(s.WaitFor(Shows(14, 23, "     MAKE WILDCAT! COLOR FILE     ", 1, 7)));
  s.Write(testing::XtermBytes("<up>"));
  ASSERT_TRUE(s.WaitFor(MenuShown));

  s.Write("\r");
  ASSERT_TRUE(s.WaitFor(Shows(9, 24, "ENTER A NAME FOR YOUR ANSI FILE", 14, 1))) << t.Dump();
  s.Write("SMALL.ANS");
  ASSERT_TRUE(s.WaitFor([](const VirtualTerminal& v) {
    return v.TextIs(12, 33, "SMALL.ANS", 4, 7) && v.CursorVisible() && v.CursorRow() == 12 &&
           v.CursorColumn() == 42;
  })) << t.Dump();
  s.Write("\r");
  ASSERT_TRUE(s.WaitFor(Shows(17, 25, "Press any key to continue. . .", 7, 1), 15000)) << t.Dump();
  EXPECT_TRUE(t.TextIs(15, 21, "This DIRECTORY contains 36 Listings.", 11, 1));
  EXPECT_TRUE(t.TextIs(9, 30, "WRITING SMALL.ANS", 14, 1));
  EXPECT_FALSE(dir.Read("SMALL.ANS").empty());

  s.Write(" ");
  ASSERT_TRUE(s.WaitFor(MenuShown)) << t.Dump();
  s.Write(kF10);
  EXPECT_EQ(s.WaitExit(), (ExitStatus{false, 0}));
  EXPECT_TRUE(SameModes(s.Modes(), s.InitialModes()));
  EXPECT_TRUE(t.CursorVisible());
  // The quit screen's cursor, row 3, where the shell goes on.
  EXPECT_EQ(t.CursorRow(), 3);
  // The terminal kept its size: there is nothing to give back.
  EXPECT_EQ(SizeRequests(s.Output()), 1U);
}

TEST(SmallTerminal, OrderFormsFirstQuestionIn24Rows) {
  testing::TempDir dir;
  PtySession s(In80x24(dir));
  ASSERT_TRUE(s.WaitFor(MenuShown)) << s.screen().Dump();
  ASSERT_TRUE(OpenTheForm(s, "2"));
  const VirtualTerminal& t = s.screen();
  // The whole frame, and the cursor in the field of the answer.
  ASSERT_TRUE(s.WaitFor([](const VirtualTerminal& v) {
    return v.TextIs(1, 32, " INCLUSION FORM", 12, 0) && v.RowContains(23, "ZEPHRA ENTERPRISES") &&
           v.CursorVisible() && v.CursorRow() == 12 && v.CursorColumn() == 26;
  })) << t.Dump();
  s.Write("NAME");
  ASSERT_TRUE(s.WaitFor(Shows(12, 26, "NAME", 15, 0))) << t.Dump();
  // F10 ends the answer without its marker; the form goes on to the telephone number.
  s.Write(kF10);
  ASSERT_TRUE(WaitForText(s, 3, "Enter the phone number of your BBS")) << t.Dump();
  EXPECT_FALSE(t.Contains("NAME\xF7"));
  s.Write("\x03");  // Ctrl+C
  EXPECT_EQ(s.WaitExit(), (ExitStatus{true, SIGINT}));
  EXPECT_TRUE(SameModes(s.Modes(), s.InitialModes()));
}

TEST(SmallTerminal, AWindowThatGrowsIsGivenItsSizeBack) {
  testing::TempDir dir;
  PtySession s(In80x24(dir));
  ASSERT_TRUE(s.WaitFor(
      [&](const VirtualTerminal&) { return s.Output().find(kAskFor80x25) != std::string::npos; }));
  s.Resize(25, 80);  // the terminal does as it was asked
  ASSERT_TRUE(s.WaitFor(Shows(25, 34, " Version 1.10 ", 0, 1))) << s.screen().Dump();
  ASSERT_TRUE(s.WaitFor(MenuShown));
  s.Write(kF10);
  EXPECT_EQ(s.WaitExit(), (ExitStatus{false, 0}));
  EXPECT_TRUE(s.Output().ends_with("\x1b[8;24;80t")) << "the old size is not put back";

  // A window the user has resized since is left as it is.
  PtySession resized(In80x24(dir));
  ASSERT_TRUE(resized.WaitFor(MenuShown));
  resized.Resize(30, 100);
  ASSERT_TRUE(resized.WaitFor(Shows(25, 34, " Version 1.10 ", 0, 1)));
  resized.Write(kF10);
  EXPECT_EQ(resized.WaitExit(), (ExitStatus{false, 0}));
  EXPECT_EQ(SizeRequests(resized.Output()), 1U);
}

TEST(SmallTerminal, ASuspensionGivesTheSizeBackAndAsksAgain) {
  testing::TempDir dir;
  PtyOptions options = In80x24(dir);
  options.as_job = true;
  PtySession s(options);
  ASSERT_TRUE(s.WaitFor(MenuShown));
  s.Resize(25, 80);
  ASSERT_TRUE(s.WaitFor(Shows(25, 34, " Version 1.10 ", 0, 1)));
  s.Signal(SIGTSTP);
  ASSERT_TRUE(s.WaitStopped());
  EXPECT_TRUE(s.Output().ends_with("\x1b[8;24;80t")) << "the shell gets the old size";
  const std::size_t before = s.Output().size();
  s.Signal(SIGCONT);
  ASSERT_TRUE(s.WaitFor([&](const VirtualTerminal& t) {
    return s.Output().find(kAskFor80x25, before) != std::string::npos && MenuShown(t);
  })) << "not asked again";
  s.Write(kF10);
  EXPECT_EQ(s.WaitExit(), (ExitStatus{false, 0}));
  EXPECT_TRUE(s.Output().ends_with("\x1b[8;24;80t"));
}

TEST(SmallTerminal, KeysThatQuitEndTheNotice) {
  const struct {
    const char* name;
    std::string keys;
    ExitStatus status;
  } cases[] = {
      {"F10", kF10, {false, 0}},
      {"Esc", "\x1b", {false, 0}},
      {"q", "q", {false, 0}},
      {"Ctrl+C", "\x03", {true, SIGINT}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.rows = 20;
    options.columns = 60;
    PtySession s(options);
    ASSERT_TRUE(s.WaitFor([](const VirtualTerminal& t) {
      return t.Contains("Please enlarge the terminal") && t.Contains("F10, Esc or q quits");
    })) << s.screen().Dump();
    s.Write(c.keys);
    EXPECT_EQ(s.WaitExit(), c.status) << s.screen().Dump();
    EXPECT_TRUE(SameModes(s.Modes(), s.InitialModes()));
    EXPECT_TRUE(s.screen().CursorVisible());
    EXPECT_FALSE(s.screen().Contains("Please enlarge")) << "the notice is left on the terminal";
  }
}

}  // namespace
}  // namespace dyelist::e2e
