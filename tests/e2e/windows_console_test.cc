// The Windows build in the Windows console, run under Wine on a pseudo-terminal at 80x25, beside
// the Linux build on one of its own: the same screens cell for cell, the same colour file byte
// for byte, the same ways out. Wine's console draws the cells it holds on the terminal, so the
// terminal emulator reads what the console shows.
//
// Run by scripts/check-windows.sh, which builds dyelist.exe and gives the test these:
//   DYELIST_WINDOWS_EXE  the Windows build's dyelist.exe
//   DYELIST_WINDOWS_PROBE  tests/host/windows_console_probe.exe, which shows blinking cells
//   DYELIST_WINE         Wine's loader
//   WINEPREFIX           a Wine prefix whose server runs (wineserver -p)

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/cp437.hh"
#include "console/utf8.hh"
#include "pty_session.hh"
#include "support/key_text.hh"
#include "support/temp_dir.hh"

namespace dyelist::e2e {
namespace {

// Windows' status of a run that Ctrl+C ended, as Wine hands it to a POSIX parent: its low byte.
constexpr int kStatusControlCExitLowByte = 0x3A;
// Wine takes a moment to start its console.
constexpr int kStartMs = 20000;

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The environment of a run under Wine: the test's prefix, quiet, and a UTF-8 locale.
PtyOptions WindowsOptions(const std::filesystem::path& cwd) {
  PtyOptions options;
  options.command = {Setting("DYELIST_WINE"), Setting("DYELIST_WINDOWS_EXE")};
  options.env = {{"TERM", "xterm-256color"},
                 {"LANG", "C.UTF-8"},
                 {"WINEDEBUG", "-all"},
                 {"WINEPREFIX", Setting("WINEPREFIX")},
                 {"HOME", Setting("HOME")}};
  options.cwd = cwd;
  return options;
}

PtyOptions LinuxOptions(const std::filesystem::path& cwd) {
  PtyOptions options;
  options.cwd = cwd;
  return options;
}

class WindowsConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Setting("DYELIST_WINDOWS_EXE").empty() || Setting("DYELIST_WINE").empty() ||
        Setting("WINEPREFIX").empty()) {
      FAIL() << "DYELIST_WINDOWS_EXE, DYELIST_WINE and WINEPREFIX must be set "
                "(scripts/check-windows.sh sets them)";
    }
  }
};

// Whether the Windows terminal's cell shows the Linux one. Wine's console sends light grey and
// black as the terminal's own colours (SGR 39 and 49). It also loses a background: for a light
// grey foreground it resets every attribute (SGR 0) and sends the background again only when it
// changes, so the cells from there on show the terminal's own background whatever the console
// holds. A cell in the terminal's own background is therefore taken for any background.
// The Linux build draws its notice in the terminal's own colours too.
bool Shows(const ShownCell& linux, const ShownCell& windows) {
  const auto foreground = [](const ShownCell& c) { return c.foreground < 0 ? 7 : c.foreground; };
  const int background = linux.background < 0 ? 0 : linux.background;
  return linux.code == windows.code && foreground(linux) == foreground(windows) &&
         linux.blink == windows.blink &&
         (windows.background < 0 || background == windows.background);
}

std::string Describe(const ShownCell& c) {
  std::string text;
  AppendUtf8(text, Cp437ToUnicode(c.code));
  return "'" + text + "' " + std::to_string(c.foreground) + " on " + std::to_string(c.background) +
         (c.blink ? " blinking" : "");
}

// What differs between the two screens (at most a few cells, and the cursor); empty when
// nothing does.
std::string Differences(const VirtualTerminal& linux, const VirtualTerminal& windows) {
  std::string out;
  int shown = 0;
  for (int row = 1; row <= linux.Rows(); ++row) {
    for (int column = 1; column <= linux.Columns(); ++column) {
      const ShownCell l = linux.Cell(row, column);
      const ShownCell w = windows.Cell(row, column);
      if (Shows(l, w)) continue;
      if (++shown <= 5) {
        out += "row " + std::to_string(row) + " column " + std::to_string(column) + ": Linux " +
               Describe(l) + ", Windows " + Describe(w) + "\n";
      }
    }
  }
  if (shown > 5) out += std::to_string(shown) + " cells differ\n";
  if (linux.CursorVisible() != windows.CursorVisible()) {
    out += std::string("the cursor is ") + (linux.CursorVisible() ? "shown" : "hidden") +
           " on Linux and not on Windows\n";
  } else if (linux.CursorVisible() && (linux.CursorRow() != windows.CursorRow() ||
                                       linux.CursorColumn() != windows.CursorColumn())) {
    out += "the cursor is at " + std::to_string(linux.CursorRow()) + "," +
           std::to_string(linux.CursorColumn()) + " on Linux and at " +
           std::to_string(windows.CursorRow()) + "," + std::to_string(windows.CursorColumn()) +
           " on Windows\n";
  }
  return out;
}

// A pair of runs, one of each build, each in a folder of its own, given the same keys.
class Pair {
 public:
  explicit Pair(bool with_source = true, int rows = 25, int columns = 80) {
    if (with_source) {
      const std::string sample = testing::ReadFileBytes(DYELIST_SAMPLE_DIRECTORY);
      linux_dir_.Write("WC.ASC", sample);
      windows_dir_.Write("WC.ASC", sample);
    }
    PtyOptions linux_options = LinuxOptions(linux_dir_.path());
    PtyOptions windows_options = WindowsOptions(windows_dir_.path());
    for (PtyOptions* options : {&linux_options, &windows_options}) {
      options->rows = rows;
      options->columns = columns;
    }
    linux_.emplace(linux_options);
    windows_.emplace(windows_options);
  }

  PtySession& linux() { return *linux_; }
  PtySession& windows() { return *windows_; }
  testing::TempDir& linux_dir() { return linux_dir_; }
  testing::TempDir& windows_dir() { return windows_dir_; }

  void Write(std::string_view bytes) {
    linux_->Write(bytes);
    windows_->Write(bytes);
  }

  // Both show what `condition` asks for, and then the same screen.
  ::testing::AssertionResult Show(const ScreenCondition& condition, const char* what,
                                  int timeout_ms = 10000) {
    if (!linux_->WaitFor(condition, timeout_ms)) {
      return ::testing::AssertionFailure() << "Linux never showed " << what << ":\n"
                                           << linux_->screen().Dump();
    }
    if (!windows_->WaitFor(condition, timeout_ms)) {
      return ::testing::AssertionFailure() << "Windows never showed " << what << ":\n"
                                           << windows_->screen().Dump();
    }
    return Same(what);
  }

  // The two screens come to be the same (either may still be drawing). Each is given a moment
  // first: Wine's console was seen to scroll its terminal by a row when the next key came at
  // once after a frame.
  ::testing::AssertionResult Same(const char* what) {
    linux_->Pump(100);
    windows_->Pump(100);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
      linux_->Pump(0);
      windows_->Pump(50);
      if (Differences(linux_->screen(), windows_->screen()).empty()) {
        return ::testing::AssertionSuccess();
      }
      if (std::chrono::steady_clock::now() > until) break;
    }
    return ::testing::AssertionFailure()
           << what << " differs:\n"
           << Differences(linux_->screen(), windows_->screen()) << "Linux:\n"
           << linux_->screen().Dump() << "Windows:\n"
           << windows_->screen().Dump();
  }

 private:
  testing::TempDir linux_dir_;
  testing::TempDir windows_dir_;
  std::optional<PtySession> linux_;
  std::optional<PtySession> windows_;
};

bool ItemHighlighted(const VirtualTerminal& t, int item) {
  constexpr const char* kItems[] = {
      "       MAKE ANSI COLOR FILE       ",
      "     MAKE WILDCAT! COLOR FILE     ",
      " INCLUDE MY BBS IN THE NEXT ISSUE ",
  };
  return t.TextIs(10 + 2 * item, 23, kItems[item - 1], 1, 7);
}

ScreenCondition Item(int item) {
  return [item](const VirtualTerminal& t) { return ItemHighlighted(t, item); };
}

ScreenCondition Showing(std::string text) {
  return [text](const VirtualTerminal& t) { return t.Contains(text); };
}

TEST_F(WindowsConsoleTest, TitleScreenAndMenuCellForCell) {
  Pair pair;
  ASSERT_TRUE(pair.Show(Item(1), "the title screen and menu", kStartMs));
  pair.Write(" ");
  ASSERT_TRUE(pair.Show(Item(2), "the menu after Space"));
  pair.Write(testing::XtermBytes("<down>"));
  ASSERT_TRUE(pair.Show(Item(3), "the menu after Down"));
  pair.Write(testing::XtermBytes("<up><up>"));
  ASSERT_TRUE(pair.Show(Item(1), "the menu after Up twice"));
}

TEST_F(WindowsConsoleTest, QuitFromTheMenuHandsTheConsoleBack) {
  struct Case {
    const char* name;
    std::string keys;
  } cases[] = {
      {"F10", testing::XtermBytes("<f10>")},
      // What a terminal whose Alt sends Esc first sends for Alt+0; Wine's console reports it as
      // Alt+0.
      {"Alt+0",
       "\x1b"
       "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair pair;
    ASSERT_TRUE(pair.Show(Item(1), "the menu", kStartMs));
    pair.Write(c.keys);
    EXPECT_EQ(pair.linux().WaitExit(), (ExitStatus{false, 0}));
    EXPECT_EQ(pair.windows().WaitExit(10000), (ExitStatus{false, 0}));
    // The quit screen stays, with the cursor where the shell carries on.
    EXPECT_TRUE(pair.Same("the quit screen"));
    EXPECT_TRUE(pair.windows().screen().CursorVisible());
    EXPECT_TRUE(SameModes(pair.windows().Modes(), pair.windows().InitialModes()));
  }
}

TEST_F(WindowsConsoleTest, CtrlCAtTheMenuStopsWithWindowsOwnStatus) {
  Pair pair;
  ASSERT_TRUE(pair.Show(Item(1), "the menu", kStartMs));
  pair.Write("\x03");
  EXPECT_EQ(pair.linux().WaitExit(), (ExitStatus{true, SIGINT}));
  EXPECT_EQ(pair.windows().WaitExit(10000), (ExitStatus{false, kStatusControlCExitLowByte}));
  // The menu stays as it was, and the console is handed back.
  EXPECT_TRUE(pair.Same("the last screen"));
  EXPECT_TRUE(pair.windows().screen().CursorVisible());
  EXPECT_TRUE(SameModes(pair.windows().Modes(), pair.windows().InitialModes()));
}

TEST_F(WindowsConsoleTest, AnsiConversionToTheCompletionScreen) {
  Pair pair;
  ASSERT_TRUE(pair.Show(Item(1), "the menu", kStartMs));
  pair.Write("\r");
  ASSERT_TRUE(pair.Show(Showing("ENTER A NAME FOR YOUR ANSI FILE"), "the name prompt"));
  pair.Write("SAMPLE.ANS");
  ASSERT_TRUE(pair.Show(Showing("SAMPLE.ANS"), "the typed name"));
  pair.Write("\r");
  ASSERT_TRUE(pair.Show(Showing("Press any key to continue"), "the completion screen", 20000));
  const std::string linux_file = pair.linux_dir().Read("SAMPLE.ANS");
  EXPECT_FALSE(linux_file.empty());
  EXPECT_TRUE(pair.windows_dir().Read("SAMPLE.ANS") == linux_file) << "the colour files differ";
  pair.Write(" ");
  ASSERT_TRUE(pair.Show(Item(1), "the menu again"));
  pair.Write(testing::XtermBytes("<f10>"));
  EXPECT_EQ(pair.linux().WaitExit(), (ExitStatus{false, 0}));
  EXPECT_EQ(pair.windows().WaitExit(10000), (ExitStatus{false, 0}));
}

TEST_F(WindowsConsoleTest, OrderFormRouteMenuAndFirstQuestion) {
  Pair pair;
  ASSERT_TRUE(pair.Show(Item(1), "the menu", kStartMs));
  pair.Write(testing::XtermBytes("<down><down>"));
  ASSERT_TRUE(pair.Show(Item(3), "the menu on its third item"));
  pair.Write("\r");
  ASSERT_TRUE(pair.Show(Showing("Your choice please ->"), "the route menu"));
  pair.Write("2\r");
  ASSERT_TRUE(pair.Show(Showing("TO CONTINUE PRESS"), "the introduction"));
  pair.Write("\r");
  ASSERT_TRUE(pair.Show(Showing("Enter the name of your BBS"), "the first question"));
  // Typing and editing: a character outside ASCII (é is 130 in code page 437), Home and End in
  // the forms Wine's console knows, Ctrl+Left, insert mode and Backspace.
  pair.Write("Caf\xC3\xA9 BBS");
  ASSERT_TRUE(pair.Show(Showing("Caf\x82 BBS"), "the typed answer"));
  pair.Write(testing::XtermBytes("<home>X<end>!"));
  ASSERT_TRUE(pair.Show(Showing("Xaf\x82 BBS!"), "the answer after Home and End"));
  pair.Write(testing::XtermBytes("<ctrl-left><ins>+"));
  ASSERT_TRUE(pair.Show(Showing("Xaf\x82 +BBS!"), "the answer after Ctrl+Left and Ins"));
  pair.Write(testing::XtermBytes("<bs>"));
  ASSERT_TRUE(pair.Show(Showing("Xaf\x82 BBS!"), "the answer after Backspace"));
  pair.Write("\r");
  ASSERT_TRUE(pair.Show(Showing("phone number"), "the second question"));
}

TEST_F(WindowsConsoleTest, ErrorReportForAMissingDirectory) {
  Pair pair(/*with_source=*/false);
  ASSERT_TRUE(pair.Show(Item(1), "the menu", kStartMs));
  pair.Write("\r");
  ASSERT_TRUE(pair.Show(Showing("ENTER A NAME FOR YOUR ANSI FILE"), "the name prompt"));
  pair.Write("OUT.ANS\r");
  ASSERT_TRUE(pair.Show(Showing("Hit any key to return to system"), "the error report"));
  // A key typed during the report's pause is dropped; the one after it ends the run.
  pair.Write(" ");
  pair.linux().Pump(1500);
  pair.windows().Pump(100);
  EXPECT_FALSE(pair.linux().WaitExit(0));
  EXPECT_FALSE(pair.windows().WaitExit(0));
  pair.Write(" ");
  const std::optional<ExitStatus> linux_status = pair.linux().WaitExit();
  ASSERT_TRUE(linux_status);
  EXPECT_EQ(linux_status, (ExitStatus{false, 1}));
  EXPECT_EQ(pair.windows().WaitExit(10000), linux_status);
  EXPECT_TRUE(pair.Same("the last screen"));
}

TEST_F(WindowsConsoleTest, ASmallWindowShowsTheNoticeAndItsKeys) {
  // The Linux build shows a 24-row view from 80x24; the console needs all 25 rows.
  Pair pair(/*with_source=*/true, 20, 70);
  const auto notice = [](int rows) {
    const std::string text = "Please enlarge the terminal to at least 80 x " +
                             std::to_string(rows) +
                             " characters (it is 70 x 20 now). DYELIST! goes on where it was as "
                             "soon as it fits. F10, Esc or q quits.";
    return [text](const VirtualTerminal& t) {
      // The notice's lines joined again.
      std::string shown;
      for (int row = 1; row <= t.Rows(); ++row) {
        std::string line = t.Text(row);
        line.erase(0, line.find_first_not_of(' '));
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.empty()) continue;
        if (!shown.empty()) shown += ' ';
        shown += line;
      }
      return shown == text;
    };
  };
  ASSERT_TRUE(pair.linux().WaitFor(notice(24), kStartMs)) << pair.linux().screen().Dump();
  ASSERT_TRUE(pair.windows().WaitFor(notice(25), kStartMs)) << pair.windows().screen().Dump();
  // Nobody can see what a key would do: it waits until the window is big enough; F10 quits.
  pair.Write(" ");
  pair.linux().Pump(1000);
  EXPECT_FALSE(pair.linux().WaitExit(0));
  EXPECT_FALSE(pair.windows().WaitExit(0));
  pair.Write(testing::XtermBytes("<f10>"));
  EXPECT_EQ(pair.linux().WaitExit(), (ExitStatus{false, 0}));
  EXPECT_EQ(pair.windows().WaitExit(10000), (ExitStatus{false, 0}));
}

TEST_F(WindowsConsoleTest, BlinkingCellsBlinkAtThePcRateWhileShown) {
  using Clock = std::chrono::steady_clock;
  PtyOptions options = WindowsOptions({});
  options.command = {Setting("DYELIST_WINE"), Setting("DYELIST_WINDOWS_PROBE")};
  PtySession s(options);
  ASSERT_TRUE(s.WaitFor([](const VirtualTerminal& t) { return t.Contains("steady"); }, kStartMs))
      << s.screen().Dump();
  // The blinking text's foreground as the terminal shows it, each time it changes.
  std::vector<std::pair<Clock::time_point, int>> changes;
  std::optional<Clock::time_point> stopped_at;
  const Clock::time_point start = Clock::now();
  while (Clock::now() - start < std::chrono::seconds(4) &&
         !(stopped_at && Clock::now() - *stopped_at > std::chrono::milliseconds(900))) {
    s.Pump(5);
    const VirtualTerminal& t = s.screen();
    // The cells beside it never blink.
    ASSERT_TRUE(t.TextIs(5, 18, " steady", 15, 1)) << t.Dump();
    if (!stopped_at && t.Text(5, 10, 17) == "STOPPED ") stopped_at = Clock::now();
    const int foreground = t.Cell(5, 10).foreground;
    if (changes.empty() || changes.back().second != foreground) {
      changes.emplace_back(Clock::now(), foreground);
    }
  }
  ASSERT_TRUE(stopped_at) << s.screen().Dump();
  std::vector<std::pair<Clock::time_point, int>> blinking;
  for (const auto& change : changes) {
    if (change.first < *stopped_at) blinking.push_back(change);
  }
  // Shown in yellow, hidden in the blue of the background, in turn, about 4.4 times a second.
  ASSERT_GE(blinking.size(), 5U);
  for (std::size_t i = 0; i < blinking.size(); ++i) {
    EXPECT_EQ(blinking[i].second, i % 2 == 0 ? 14 : 1) << "change " << i;
  }
  const double mean_ms =
      std::chrono::duration<double, std::milli>(blinking.back().first - blinking.front().first)
          .count() /
      static_cast<double>(blinking.size() - 1);
  EXPECT_GT(mean_ms, 180.0);
  EXPECT_LT(mean_ms, 300.0);
  // Once nothing blinks, nothing changes.
  EXPECT_EQ(changes.back().second, 14);
  EXPECT_LT(changes.back().first, *stopped_at + std::chrono::milliseconds(100));
}

}  // namespace
}  // namespace dyelist::e2e
