// The real binary on a pseudo-terminal: the first screens, the menu keys, the ways out, and the
// terminal handed back as it was found.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "pty_session.hh"

namespace dyelist::e2e {
namespace {

// The padding is part of each label: all three are 34 characters wide, columns 23 to 56, so a
// comparison covers the whole highlight bar and not just the words.
constexpr const char* kItems[] = {
    "       MAKE ANSI COLOR FILE       ",
    "     MAKE WILDCAT! COLOR FILE     ",
    " INCLUDE MY BBS IN THE NEXT ISSUE ",
};

// The highlighted menu item (blue on light grey) when exactly one is, otherwise 0.
int Highlighted(const VirtualTerminal& t) {
  // The items stand on rows 12, 14 and 16. With item 2 blue on light grey and the others light
  // grey on blue, the loop ends with 2.
  int found = 0;
  for (int item = 1; item <= 3; ++item) {
    const int row = 10 + 2 * item;
    if (t.TextIs(row, 23, kItems[item - 1], 1, 7)) {
      // Two bars at once can be a move read halfway; 0 matches no item, so a wait goes on until
      // the screen settles. An item not drawn yet ends in 0 below for the same reason.
      if (found != 0) return 0;
      found = item;
    } else if (!t.TextIs(row, 23, kItems[item - 1], 7, 1)) {
      return 0;
    }
  }
  return found;
}

ScreenCondition ItemHighlighted(int item) {
  return [item](const VirtualTerminal& t) { return Highlighted(t) == item; };
}

// The first frame drawn whole: the highlight shows before the rows below it have all been read.
bool WaitForMenu(PtySession& s) {
  const bool ok = s.WaitFor([](const VirtualTerminal& t) {
    return Highlighted(t) == 1 && t.TextIs(25, 34, " Version 1.10 ", 0, 1);
  });
  // EXPECT and not ASSERT, which cannot stand in a function that returns a value; the callers wrap
  // the call in ASSERT_TRUE to stop their own test.
  EXPECT_TRUE(ok) << s.screen().Dump();
  return ok;
}

// These are cells of code 32. TextIs tells them from character 255, which looks just as empty.
std::string Blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

TEST(FirstScreen, ShowsTheTitleScreenAndMenu) {
  PtySession s;
  ASSERT_TRUE(WaitForMenu(s));
  const VirtualTerminal& t = s.screen();
  EXPECT_TRUE(t.TextIs(1, 36, "DYELIST!", 15, 1));
  // The bytes are code page 437 codes, not UTF-8: F7 fills columns 1 to 33 and the block DB stands
  // in column 34.
  EXPECT_TRUE(t.TextIs(1, 1, std::string(33, '\xF7') + "\xDB", 9, 1));
  EXPECT_TRUE(t.TextIs(25, 34, " Version 1.10 ", 0, 1));
  EXPECT_TRUE(t.TextIs(3, 1, std::string(9, '\xDB'), 9, 0));
  EXPECT_TRUE(t.TextIs(24, 1, Blanks(80), 9, 0)) << "row 24 is a black band";
  EXPECT_TRUE(t.TextIs(7, 70, "\xDB\xDB", 8, 0)) << "the shadow";
  EXPECT_TRUE(t.TextIs(9, 14, "USE <SPACEBAR> OR CURSOR KEYS TO HIGHLIGHT SELECTION", 14, 1));
  EXPECT_TRUE(t.TextIs(17, 58, "<F10>=Quit", 11, 1));
  EXPECT_EQ(t.Cell(8, 11).code, 255) << "the window's filler is character 255";
  EXPECT_FALSE(t.Cell(1, 1).blink);
  EXPECT_FALSE(t.CursorVisible());
}

// The screen must read back alike at each depth, while the raw output shows which form of colour
// was sent. Light blue is VGA 9: 94 selects ANSI index 12 and 1;34 is index 4 in bold, and VgaOf
// turns both into 9.
TEST(FirstScreen, EveryColourDepthShowsTheSameColours) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    const char* must_send;  // the form of light blue at this depth
    std::vector<const char*> must_not_send;
  } cases[] = {
      {"256 colours", {{"TERM", "xterm-256color"}}, "38;5;63", {"38;2;"}},
      {"16 colours", {{"TERM", "xterm"}}, "94", {"38;2;", "38;5;"}},
      {"Linux console", {{"TERM", "linux"}}, "1;34", {"38;2;", "38;5;", "94"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    // Assigned whole, so that no entry the options started with, such as another TERM, stays
    // beside those of the case.
    options.env = c.env;
    options.env["LANG"] = "C.UTF-8";
    PtySession s(options);
    ASSERT_TRUE(WaitForMenu(s));
    EXPECT_TRUE(s.screen().TextIs(1, 36, "DYELIST!", 15, 1));
    EXPECT_TRUE(s.screen().TextIs(25, 34, " Version 1.10 ", 0, 1));
    EXPECT_TRUE(s.screen().TextIs(7, 70, "\xDB\xDB", 8, 0));
    EXPECT_NE(s.Output().find(c.must_send), std::string::npos);
    for (const char* form : c.must_not_send) EXPECT_EQ(s.Output().find(form), std::string::npos);
  }
}

TEST(FirstScreen, AsciiLocaleGetsStandIns) {
  PtyOptions options;
  options.env = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"LANG", "C"}};
  PtySession s(options);
  ASSERT_TRUE(s.WaitFor([](const VirtualTerminal& t) { return t.RowContains(12, "MAKE ANSI"); }))
      << s.screen().Dump();
  // Read as unsigned char because a plain char may be signed: a byte such as 0xE2 would then be
  // negative and pass as below 0x80.
  for (unsigned char c : s.Output()) ASSERT_LT(c, 0x80) << "a byte outside ASCII";
  EXPECT_TRUE(s.screen().TextIs(1, 36, "DYELIST!", 15, 1));
}

TEST(MainMenu, KeysMoveTheHighlight) {
  // The steps share one session, so each expected item follows from the one before: the highlight
  // starts at 1 and goes 2, 3, 1, 3, 2, 3, 3, 3, 1. Up is sent in both its forms, ESC [ A and ESC
  // O A; a new step must fit the sequence at its place.
  struct Step {
    const char* name;
    const char* bytes;
    int item;
  } steps[] = {
      {"Down", "\x1b[B", 2},
      {"Down", "\x1b[B", 3},
      {"Down wraps", "\x1b[B", 1},
      {"Up wraps", "\x1b[A", 3},
      {"Up", "\x1bOA", 2},
      {"Space", " ", 3},
      {"Left does nothing", "\x1b[D", 3},
      {"a letter does nothing", "x", 3},
      {"Space wraps", " ", 1},
  };
  PtySession s;
  ASSERT_TRUE(WaitForMenu(s));
  for (const Step& step : steps) {
    s.Write(step.bytes);
    EXPECT_TRUE(s.WaitFor(ItemHighlighted(step.item), 2000)) << step.name << "\n"
                                                             << s.screen().Dump();
  }
}

TEST(Quit, EndsAtTheQuitScreenWithTheTerminalAsItWas) {
  // Esc and 0 are two adjacent literals in the table because a hex escape takes every hex digit
  // that follows: written as one, \x1b0 would be a single number too large for a char.
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // typed with a pause between them
  } cases[] = {
      {"F10", {"\x1b[21~"}},
      {"Esc 0 together (Alt+0)",
       {"\x1b"
        "0"}},
      {"Esc, then 0 a moment later", {"\x1b", "0"}},
      {"F10 after moving", {"\x1b[B", "\x1b[21~"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession s;
    ASSERT_TRUE(WaitForMenu(s));
    for (const std::string& k : c.keys) {
      s.Write(k);
      s.Pump(300);
    }
    const std::optional<ExitStatus> status = s.WaitExit();
    ASSERT_TRUE(status.has_value()) << s.screen().Dump();
    EXPECT_EQ(*status, (ExitStatus{false, 0}));
    EXPECT_TRUE(SameModes(s.Modes(), s.InitialModes()));
    const VirtualTerminal& t = s.screen();
    EXPECT_EQ(t.CursorRow(), 3);
    EXPECT_EQ(t.CursorColumn(), 1);
    EXPECT_TRUE(t.CursorVisible());
    // The blank rows must be in real light grey on black. Cells left in the terminal's default
    // colours would read back as -1 and fail.
    for (int row : {1, 3, 12, 25}) EXPECT_TRUE(t.TextIs(row, 1, Blanks(80), 7, 0)) << row;
    const std::string& out = s.Output();
    EXPECT_NE(out.rfind("\x1b[0 q"), std::string::npos) << "the cursor's shape is reset";
    // The sequence is 6 bytes long, and with the menu already shown the output is longer than
    // that, so the subtraction cannot wrap.
    EXPECT_EQ(out.substr(out.size() - 6), "\x1b[?25h") << "the cursor is shown last";
  }
}

// Typed keys and delivered signals must end alike: killed by the signal itself, not by an exit
// with some code, so that a parent process sees the true cause.
TEST(Stop, SignalsEndTheRunAndRestoreTheTerminal) {
  struct Case {
    const char* name;
    int signo;
    const char* typed;  // sent as keys instead, when not null
  } cases[] = {
      {"SIGTERM", SIGTERM, nullptr}, {"SIGHUP", SIGHUP, nullptr}, {"SIGINT", SIGINT, nullptr},
      {"SIGQUIT", SIGQUIT, nullptr}, {"Ctrl+C", SIGINT, "\x03"},  {"Ctrl+\\", SIGQUIT, "\x1c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession s;
    ASSERT_TRUE(WaitForMenu(s));
    if (c.typed != nullptr) {
      s.Write(c.typed);
    } else {
      s.Signal(c.signo);
    }
    const std::optional<ExitStatus> status = s.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{true, c.signo}));
    EXPECT_TRUE(SameModes(s.Modes(), s.InitialModes()));
    EXPECT_TRUE(s.screen().CursorVisible());
    EXPECT_TRUE(s.screen().TextIs(1, 36, "DYELIST!", 15, 1)) << "the last screen stays";
  }
}

TEST(Stop, CrashSignalsRestoreTheTerminalAndDie) {
  // A sanitizer's own report of a SIGSEGV would end the run after the hand-back in its own way.
  PtyOptions options;
  options.env["ASAN_OPTIONS"] = "handle_segv=0";
  // The modes must be back and yet the status must name the same signal, so the program has to
  // restore the terminal first and then still die of what it received.
  for (int signo : {SIGSEGV, SIGABRT, SIGILL}) {
    SCOPED_TRACE(signo);
    PtySession s(options);
    ASSERT_TRUE(WaitForMenu(s));
    s.Signal(signo);
    const std::optional<ExitStatus> status = s.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{true, signo}));
    EXPECT_TRUE(SameModes(s.Modes(), s.InitialModes()));
    EXPECT_TRUE(s.screen().CursorVisible());
  }
}

TEST(Stop, ATerminalThatGoesAwayEndsTheRunAsAHangUp) {
  PtySession s;
  ASSERT_TRUE(WaitForMenu(s));
  s.Hangup();
  // With the terminal gone there are no modes or screen left to compare; the status is all that
  // can be checked.
  const std::optional<ExitStatus> status = s.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, (ExitStatus{true, SIGHUP}));
}

TEST(Stop, ContinueRepaintsAndKeepsRawMode) {
  PtySession s;
  ASSERT_TRUE(WaitForMenu(s));
  // Output keeps everything since the start, so the search begins here; a screen clear sent before
  // SIGCONT does not count.
  const std::size_t before = s.Output().size();
  s.Signal(SIGCONT);
  ASSERT_TRUE(s.WaitFor([&](const VirtualTerminal&) {
    return s.Output().find("\x1b[2J", before) != std::string::npos;
  }));
  // A suspension that cannot stop the process (its group has no job control) comes back too.
  s.Signal(SIGTSTP);
  s.Pump(200);
  // A key that still moves the highlight shows that the program is running, reading input and
  // painting after the SIGTSTP.
  s.Write("\x1b[B");
  EXPECT_TRUE(s.WaitFor(ItemHighlighted(2))) << s.screen().Dump();
  EXPECT_FALSE(SameModes(s.Modes(), s.InitialModes())) << "still in raw mode";
}

bool NoticeShown(const VirtualTerminal& t) {
  return t.Contains("Please enlarge the terminal");
}

TEST(Size, SmallTerminalShowsANoticeUntilItIsEnlarged) {
  PtyOptions options;
  options.rows = 20;
  options.columns = 60;
  PtySession s(options);
  ASSERT_TRUE(s.WaitFor(NoticeShown)) << s.screen().Dump();
  // Keys wait while the frame cannot be seen, and count once it is back.
  s.Write("\x1b[B");
  // Leaves time for the key to arrive while the notice is up, before the window grows to exactly
  // the size the frame needs.
  s.Pump(200);
  s.Resize(25, 80);
  ASSERT_TRUE(s.WaitFor(ItemHighlighted(2))) << s.screen().Dump();
  EXPECT_TRUE(s.screen().TextIs(25, 34, " Version 1.10 ", 0, 1));

  // One column short is enough to bring the notice back, though all 25 rows fit.
  s.Resize(25, 79);
  ASSERT_TRUE(s.WaitFor(NoticeShown)) << s.screen().Dump();
  s.Resize(30, 100);
  ASSERT_TRUE(s.WaitFor(ItemHighlighted(2))) << s.screen().Dump();
  const VirtualTerminal& t = s.screen();
  EXPECT_TRUE(t.TextIs(1, 36, "DYELIST!", 15, 1));
  EXPECT_FALSE(NoticeShown(t));
  // Row 26 and column 81 are the first ones outside the 80x25 frame; -1 is the terminal's default
  // background, where a painted black would read 0.
  EXPECT_EQ(t.Cell(26, 1).background, -1) << "outside the frame the terminal is clear";
  EXPECT_EQ(t.Cell(1, 81).code, ' ');

  s.Write("\x1b[21~");
  const std::optional<ExitStatus> status = s.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, (ExitStatus{false, 0}));
}

// A terminal that cannot move the cursor gets a message pointing to batch mode, and not one
// escape sequence: neither the screen nor a change of modes.
TEST(NotATerminal, ADumbTerminalIsToldAndLeftAlone) {
  PtyOptions options;
  options.env = {{"TERM", "dumb"}, {"LANG", "C.UTF-8"}};
  PtySession s(options);
  const std::optional<ExitStatus> status = s.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, (ExitStatus{false, 1}));
  // Equality with the whole output is what rules out escape sequences. The line ends in \r\n
  // because the terminal, its modes untouched, puts a carriage return before the program's
  // newline; the test below reads a file and gets a bare \n.
  EXPECT_EQ(s.Output(),
            "dyelist: this terminal (TERM=dumb) cannot move the cursor, which the full-screen "
            "program needs; batch mode needs no terminal (see dyelist --help)\r\n");
  EXPECT_TRUE(SameModes(s.Modes(), s.InitialModes()));
}

TEST(NotATerminal, SaysSoAndReturnsOne) {
  // mkdtemp writes the final name over the X's, so this must be a writable array, and the name is
  // copied only after the call.
  char dir_template[] = "/tmp/dyelist-notty-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  const std::string command =
      "'" + DyelistBinary() + "' </dev/null >'" + dir + "/out' 2>'" + dir + "/err'";
  const int raw = std::system(command.c_str());
  // system returns a wait status, not the exit code; WEXITSTATUS has a meaning only once WIFEXITED
  // holds.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  auto slurp = [&](const char* name) {
    std::ifstream in(dir + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  EXPECT_EQ(slurp("err"),
            "dyelist: standard input and output must be a terminal (use --help for batch mode)\n");
  EXPECT_EQ(slurp("out"), "");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dyelist::e2e
