// A conversion run of the real binary on a pseudo-terminal: menu item 1, the name, the scanner,
// "DONE" and its pause, the progress bar, the completion screen and the way back to the menu.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "order_form_steps.hh"
#include "pty_session.hh"
#include "support/key_text.hh"
#include "support/temp_dir.hh"

namespace dyelist::e2e {
namespace {

using Clock = std::chrono::steady_clock;

bool DoneShown(const VirtualTerminal& t) {
  return t.TextIs(14, 30,
                  "\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
                  "DONE\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
                  1, 7);
}

bool ProgressShown(const VirtualTerminal& t) {
  return t.TextIs(13, 18,
                  "0%\xB3-----------------5\xB3"
                  "0------------------\xB3"
                  "100%",
                  3, 1);
}

bool CompletionShown(const VirtualTerminal& t) {
  return t.TextIs(17, 25, "Press any key to continue. . .", 7, 1);
}

// The scanner frame on row 14, if one is shown: the column of its full block.
std::optional<int> ScannerBlock(const VirtualTerminal& t) {
  std::optional<int> block;
  for (int column = 30; column <= 47; ++column) {
    const ShownCell cell = t.Cell(14, column);
    if (cell.foreground != 15 || cell.background != 1) return std::nullopt;
    if (cell.code == 219) block = column;
    if (cell.code != 219 && (cell.code < 176 || cell.code > 178)) return std::nullopt;
  }
  return block;
}

// The number of progress blocks (light red on blue) drawn on row 12 from column 20.
int ProgressBlocks(const VirtualTerminal& t) {
  int blocks = 0;
  while (blocks < 40 && t.TextIs(12, 20 + blocks, "\xDB", 12, 1)) ++blocks;
  return blocks;
}

TEST(Conversion, SampleDirectoryFromTheMenuAndBackAgain) {
  testing::TempDir dir;
  dir.Write("WC.ASC", testing::ReadFileBytes(DYELIST_SAMPLE_DIRECTORY));
  PtyOptions options;
  options.cwd = dir.path();
  PtySession s(options);
  ASSERT_TRUE(s.WaitFor(MenuShown)) << s.screen().Dump();

  s.Write("\r");
  ASSERT_TRUE(s.WaitFor([](const VirtualTerminal& t) {
    return t.TextIs(9, 24, "ENTER A NAME FOR YOUR ANSI FILE", 14, 1) &&
           t.TextIs(10, 30, "(INCLUDE EXTENSION)", 14, 1) &&
           t.TextIs(12, 33, std::string(12, '\xFF'), 4, 7);
  })) << s.screen().Dump();
  s.Write("SAMPLE.ANS");
  ASSERT_TRUE(s.WaitFor([](const VirtualTerminal& t) {
    return t.TextIs(12, 33, "SAMPLE.ANS", 4, 7);
  })) << s.screen().Dump();
  s.Write("\r");

  ASSERT_TRUE(s.WaitFor(DoneShown)) << s.screen().Dump();
  const Clock::time_point done_at = Clock::now();
  EXPECT_TRUE(s.screen().TextIs(12, 30, "READING ASCii FILE", 14, 1));
  ASSERT_TRUE(s.WaitFor(ProgressShown, 10000)) << s.screen().Dump();
  const double pause = std::chrono::duration<double>(Clock::now() - done_at).count();
  // More than four seconds by the program's clock, which reads hundredths as a single-precision
  // number: late in the day its steps are about 8 ms, so the real pause may be that much short.
  EXPECT_GT(pause, 4.0 - 0.02);
  EXPECT_LT(pause, 5.5);

  ASSERT_TRUE(s.WaitFor(CompletionShown)) << s.screen().Dump();
  const VirtualTerminal& t = s.screen();
  EXPECT_TRUE(t.TextIs(9, 30, "WRITING SAMPLE.ANS", 14, 1));
  // 150 lines are read before the trailer, a block every 4 (165 counted / 40).
  EXPECT_EQ(ProgressBlocks(t), 37) << t.Dump();
  EXPECT_TRUE(t.TextIs(12, 57, "\xDB\xDB\xDB", 9, 1));
  EXPECT_TRUE(t.TextIs(15, 21, "This DIRECTORY contains 36 Listings.", 11, 1)) << t.Dump();
  // The screen says the work is done: the colour file is whole on the disk while it shows.
  const std::string at_completion = dir.Read("SAMPLE.ANS");

  s.Write(" ");
  ASSERT_TRUE(s.WaitFor(MenuShown)) << s.screen().Dump();
  s.Write(testing::XtermBytes("<f10>"));
  const std::optional<ExitStatus> status = s.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{false, 0}));

  PtyOptions batch_options;
  batch_options.cwd = dir.path();
  batch_options.args = {"--ansi", "BATCH.ANS"};
  PtySession batch(batch_options);
  EXPECT_EQ(batch.WaitExit(), (ExitStatus{false, 0}));
  const std::string colour_file = dir.Read("SAMPLE.ANS");
  EXPECT_FALSE(colour_file.empty());
  EXPECT_EQ(colour_file, dir.Read("BATCH.ANS"));
  EXPECT_EQ(at_completion, colour_file);
}

TEST(Conversion, SourceWithoutATitleLineLeavesLastMonthsFileAsItWas) {
  const std::string last_month = "\x1b[1;37mLAST MONTH'S DIRECTORY\r\n\x1b[0m";
  testing::TempDir dir;
  dir.Write("WC.ASC", "NOT A DIRECTORY\r\nAT ALL\r\nREALLY\r\n");
  dir.Write("LAST.ANS", last_month);
  PtyOptions options;
  options.cwd = dir.path();
  PtySession s(options);
  ASSERT_TRUE(s.WaitFor(MenuShown)) << s.screen().Dump();
  s.Write("\rLAST.ANS\r");
  ASSERT_TRUE(s.WaitFor(ProgressShown, 10000)) << s.screen().Dump();
  // Straight back to the menu, as the run did nothing it was asked to.
  ASSERT_TRUE(s.WaitFor(MenuShown)) << s.screen().Dump();
  EXPECT_EQ(dir.Read("LAST.ANS"), last_month);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"LAST.ANS", "WC.ASC"}));
  s.Write(testing::XtermBytes("<f10>"));
  EXPECT_EQ(s.WaitExit(), (ExitStatus{false, 0}));
}

TEST(Conversion, FailingRunFromTheMenuLeavesLastMonthsFileAsItWas) {
  // A directory cut short before its trailer fails while its colour file is being written.
  const std::string sample = testing::ReadFileBytes(DYELIST_SAMPLE_DIRECTORY);
  const std::string cut = sample.substr(0, sample.find("\r\n", sample.size() / 2) + 2);
  const std::string last_month = "\x1b[1;37mLAST MONTH'S DIRECTORY\r\n\x1b[0m";
  testing::TempDir dir;
  dir.Write("WC.ASC", cut);
  dir.Write("LAST.ANS", last_month);
  PtyOptions options;
  options.cwd = dir.path();
  PtySession s(options);
  ASSERT_TRUE(s.WaitFor(MenuShown)) << s.screen().Dump();
  s.Write("\rLAST.ANS\r");
  ASSERT_TRUE(s.WaitFor(
      [](const VirtualTerminal& t) {
        return t.Contains("Input past end of file in line 340 of module DYELIST!") &&
               t.Contains("Hit any key to return to system");
      },
      15000))
      << s.screen().Dump();
  EXPECT_EQ(dir.Read("LAST.ANS"), last_month) << "while the report shows";
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"LAST.ANS", "WC.ASC"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the report's pause
  s.Write(" ");
  EXPECT_EQ(s.WaitExit(), (ExitStatus{false, 1}));
  EXPECT_EQ(dir.Read("LAST.ANS"), last_month);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"LAST.ANS", "WC.ASC"}));
}

TEST(Conversion, ScannerAndBarMoveWhileALargeDirectoryIsRead) {
  testing::TempDir dir;
  {
    std::ofstream out(dir.Path("WC.ASC"), std::ios::binary);
    out << "LARGE\r\n                 Panterrestria Directory\r\n";
    for (int h = 1; h <= 8; ++h) out << "HEADER\r\n";
    for (int r = 0; r < 200000; ++r) {
      out << "BOARD NAME                       (555) 555-0100   SOMEWHERE, ZZ\r\n"
             "Sysop: Somebody                  14400            100MB  24 hours, 1 node     \r\n"
             "\r\n";
    }
    out << "    " << std::string(70, '\xC4') << "\r\n";
    for (int t = 2; t <= 15; ++t) out << "TRAILER\r\n";
  }
  PtyOptions options;
  options.cwd = dir.path();
  PtySession s(options);
  ASSERT_TRUE(s.WaitFor(MenuShown)) << s.screen().Dump();
  s.Write("\rLARGE.ANS\r");

  std::set<int> scanner_blocks;
  std::set<int> bar_lengths;
  const bool completed = s.Watch(
      [&](const VirtualTerminal& t) {
        if (std::optional<int> block = ScannerBlock(t)) scanner_blocks.insert(*block);
        if (ProgressShown(t)) bar_lengths.insert(ProgressBlocks(t));
        return CompletionShown(t);
      },
      60000);
  ASSERT_TRUE(completed) << s.screen().Dump();
  EXPECT_GE(scanner_blocks.size(), 2U) << "the scanner never moved";
  EXPECT_GE(bar_lengths.size(), 3U) << "the bar never moved";
  EXPECT_TRUE(s.screen().TextIs(15, 21, "This DIRECTORY contains 200000 Listings.", 11, 1))
      << s.screen().Dump();
  s.Write(" ");
  ASSERT_TRUE(s.WaitFor(MenuShown)) << s.screen().Dump();
  s.Write(testing::XtermBytes("<f10>"));
  EXPECT_EQ(s.WaitExit(), (ExitStatus{false, 0}));
}

}  // namespace
}  // namespace dyelist::e2e
