/*
 * Runs the program from start-up on faked devices and checks what the user would see, hear and
 * find on disk. A test queues its keys first and then calls Run, which returns nothing when the
 * program is left waiting for a key and an exit code when it has ended. The final screen and files
 * are examined afterwards. Screens that are gone by then, such as the scanner frames and the
 * pause, are caught by a Watcher, which has to be in place before Run.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "program/steps.hh"
#include "sample_directory.hh"
#include "support/fake_devices.hh"
#include "support/screen_text.hh"

namespace dyelist {
namespace {

using testing::Dump;
using testing::TestRig;
using testing::TextIs;
using namespace testing::sample;

// The whole of a colour file when the conversion stops before the title line is written.
const std::string kAnsiHeader = "\x1b[2J\x1b[1;33;40m\r\n";

// Starts the program and chooses menu item `item`.
void ChooseItem(TestRig& rig, int item) {
  // The menu opens on item 1, so that item needs no key before Return and item 2 needs one <down>.
  for (int i = 1; i < item; ++i) rig.terminal.Press(testing::Keys("<down>"));
  rig.terminal.Press(testing::Keys("<ret>"));
}

// A text expected on the screen, in its colours.
struct Shown {
  // Screen positions count from 1.
  int row, column;
  std::string text;
  int fg, bg;
};

// Checks the work area (rows 8-18, columns 11-68) cell by cell: blank in 7 on 1 but for `shown`.
void ExpectWorkArea(const Screen& s, const std::vector<Shown>& shown) {
  // Eleven rows (8 to 18) by 58 columns (11 to 68).
  Cell expected[11][58];
  for (auto& row : expected) {
    // The blank is code 255 and not a space, and cells are compared by code, so a space in the
    // work area counts as a mismatch.
    for (Cell& cell : row) cell = Cell{255, 7, 1};
  }
  // Later entries overwrite earlier ones. The progress test relies on this to lay its drawn blocks
  // over the empty bar.
  for (const Shown& t : shown) {
    for (std::size_t i = 0; i < t.text.size(); ++i) {
      const int row = t.row;
      const int column = t.column + static_cast<int>(i);
      // Text beyond the area is skipped, which keeps the index inside `expected`; that part of it
      // goes unchecked.
      if (row < 8 || row > 18 || column < 11 || column > 68) continue;
      expected[row - 8][column - 11] =
          Cell{static_cast<std::uint8_t>(t.text[i]), static_cast<std::uint8_t>(t.fg),
               static_cast<std::uint8_t>(t.bg)};
    }
  }
  int mismatches = 0;
  for (int row = 8; row <= 18; ++row) {
    for (int column = 11; column <= 68; ++column) {
      const Cell& want = expected[row - 8][column - 11];
      const Cell& got = s.At(row, column);
      if (got == want) continue;
      // The first five mismatches are reported one by one and the rest only counted, so a shifted
      // screen does not bury the dump below.
      if (++mismatches > 5) continue;
      ADD_FAILURE() << "row " << row << " column " << column << ": code " << int(got.code) << " "
                    << int(got.foreground) << " on " << int(got.background) << ", expected "
                    << int(want.code) << " " << int(want.foreground) << " on "
                    << int(want.background);
    }
  }
  if (mismatches > 0) ADD_FAILURE() << mismatches << " cells differ\n" << Dump(s);
}

// Looks at one row at a time, so a text that wraps onto the next row is not found.
bool ScreenHolds(const Screen& s, std::string_view text) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (testing::Text(s, row).find(text) != std::string::npos) return true;
  }
  return false;
}

// The literal is split after each \xB3 that a digit follows, because a hex escape would take the
// digit in as part of itself.
const std::string kScale =
    "0%\xB3-----------------5\xB3"
    "0------------------\xB3"
    "100%";

// The progress screen as it stands when no block has been drawn.
std::vector<Shown> ProgressScreen(const std::string& name) {
  // The bar is 40 cells, columns 20 to 59, in colour 9. Tests that expect drawn blocks add them in
  // colour 12 after these entries.
  return {{9, 30, "WRITING " + name, 14, 1},
          {12, 20, std::string(40, '\xDB'), 9, 1},
          {13, 18, kScale, 3, 1}};
}

// Watches the frames a run presents: the scanner's, the pause's.
struct Watcher {
  // The callback holds `this`, so a Watcher must stay where it was made and outlive the runs of
  // its rig. It also takes the place of any on_present set earlier.
  explicit Watcher(TestRig& rig) : rig_(rig) {
    rig.terminal.on_present = [this](const Screen& s) { See(s); };
  }

  // Called for each screen presented. The first screen with DONE opens the pause, the first one
  // without it closes the pause, and scanner frames are collected only before that.
  void See(const Screen& s) {
    const bool done = TextIs(s, 14, 37, "DONE", 1, 7);
    // Only the first DONE screen is kept; later ones during the pause must not move the starting
    // time.
    if (done && !done_screen) {
      done_screen = s;
      done_at = rig_.clock.SecondsSinceMidnight();
      sleeps_at_done = rig_.clock.sleeps;
      open_files_in_pause = static_cast<std::size_t>(rig_.files.open_handles);
    }
    if (TextIs(s, 17, 25, "Press any key", 7, 1)) {
      open_files_at_completion = static_cast<std::size_t>(rig_.files.open_handles);
      // Reads the file at the moment the completion screen shows, since reading it after the run
      // could not tell whether it was already whole by then.
      if (!watched_file.empty() && rig_.dir.Exists(watched_file)) {
        file_at_completion = rig_.dir.Read(watched_file);
      }
    }
    // Runs once, because setting done_left_at makes the condition false from then on.
    if (!done && done_screen && !done_left_at) {
      done_left_at = rig_.clock.SecondsSinceMidnight();
      sleeps_in_pause = rig_.clock.sleeps - sleeps_at_done;
    }
    // Turns a pause that never ends into a failure instead of a test that hangs.
    if (rig_.clock.slept > 10) throw std::runtime_error("the pause does not end");
    // An unchanged revision means that the same picture was presented again, and it must not count
    // as another frame.
    if (done_screen || s.Revision() == last_revision_) return;
    bool frame = true;
    // All 18 cells must be shading or full blocks in 15 on 1. A screen without the scanner, or
    // with one partly drawn, is passed over.
    for (int column = 30; column <= 47; ++column) {
      const Cell& cell = s.At(14, column);
      frame = frame && cell.foreground == 15 && cell.background == 1 &&
              (cell.code == 219 || (cell.code >= 176 && cell.code <= 178));
    }
    if (!frame) return;
    frames.push_back(testing::Text(s, 14, 30, 47));
    // Moves on only when a frame is accepted, so a rejected screen does not influence the next
    // comparison.
    last_revision_ = s.Revision();
  }

  std::vector<std::string> frames;  // each scanner frame shown, in order
  std::optional<Screen> done_screen;
  std::optional<float> done_at, done_left_at;
  // 99 means that the screen was never seen. The tests expect 0, so a missing screen fails them
  // instead of passing unnoticed.
  std::size_t open_files_in_pause = 99, open_files_at_completion = 99;
  std::string watched_file;                       // read when the completion screen shows
  std::optional<std::string> file_at_completion;  // what it held then
  int sleeps_at_done = 0, sleeps_in_pause = 0;

 private:
  TestRig& rig_;
  // Starts at the largest value so that the first frame is not taken for a repeat.
  std::uint64_t last_revision_ = ~0ULL;
};

// A complete directory of exactly `total` lines (at least 25): records without comments, and
// lines after the trailer to make up the count.
Lines DirectoryOfLines(int total, int* records = nullptr) {
  // Ten lines come before the records and fifteen make up the trailer, which gives the 25; each
  // record takes three. For 81 lines that is 56 / 3 = 18 records, or 79 lines, and two more after
  // the trailer.
  Lines lines = {"GENERATED", "                 Panterrestria Test Directory"};
  for (int h = 1; h <= 7; ++h) lines.push_back("HEADER " + std::to_string(h));
  lines.push_back("");
  const int count = (total - 25) / 3;
  for (int r = 1; r <= count; ++r) {
    lines.push_back("BOARD " + std::to_string(r));
    lines.push_back("Sysop: Number " + std::to_string(r));
    lines.push_back("");
  }
  lines.push_back(kMarker);
  for (int t = 2; t <= 15; ++t) lines.push_back("TRAILER LINE " + std::to_string(t));
  while (static_cast<int>(lines.size()) < total) lines.push_back("after the trailer");
  if (records != nullptr) *records = count;
  return lines;
}

TEST(ConversionRun, NamePromptOfEachFlavour) {
  const struct {
    int item;
    Shown title;
    OutputMode mode;
  } cases[] = {
      {1, {9, 24, "ENTER A NAME FOR YOUR ANSI FILE", 14, 1}, OutputMode::kAnsi},
      {2, {9, 22, "ENTER A NAME FOR YOUR WC! CODE FILE", 14, 1}, OutputMode::kWildcat},
  };
  for (const auto& c : cases) {
    TestRig rig;
    ChooseItem(rig, c.item);
    // No name has been typed, so the run stops at the prompt and the screen can be examined.
    EXPECT_EQ(rig.Run(Step::To(StartUp)), std::nullopt);
    const Screen& s = rig.con.screen();
    ExpectWorkArea(
        s,
        {c.title, {10, 30, "(INCLUDE EXTENSION)", 14, 1}, {12, 33, std::string(12, '\xFF'), 4, 7}});
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_EQ(s.CursorRow(), 12);
    EXPECT_EQ(s.Column(), 33);
    EXPECT_EQ(s.Foreground(), 4);
    EXPECT_EQ(s.Background(), 7);
    EXPECT_EQ(rig.program.colours.output_mode, c.mode);
  }
}

TEST(ConversionRun, QuitMarkerAtThePromptEndsThroughTheQuitScreen) {
  // F10 alone, and F10 after a name was typed: the item ends with F10's text either way.
  for (const auto& [item, typed] : {std::pair{1, ""}, std::pair{2, ""}, std::pair{1, "AB"}}) {
    TestRig rig;
    rig.dir.Write("WC.ASC", Joined(kSample));
    ChooseItem(rig, item);
    rig.terminal.Press(testing::Keys(std::string(typed) + "<f10>"));
    EXPECT_EQ(rig.Run(Step::To(StartUp)), 0);
    const Screen& s = rig.con.screen();
    for (int row = 1; row <= Screen::kRows; ++row) {
      EXPECT_TRUE(testing::CellsAre(s, row, 1, 80, ' ', 7, 0)) << "row " << row;
    }
    EXPECT_EQ(s.CursorRow(), 3);
    // The one entry allowed is WC.ASC, which the test wrote itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.dir.path()), {}), 1)
        << "a file was created";
  }
}

// The answer is that of BASIC's INPUT, where a comma separates values. The refused text stays in
// the field, and the next try starts at row 15, column 1, in the field's colours.
TEST(ConversionRun, NameWithACommaIsTypedAgainBelowTheField) {
  TestRig rig;
  ChooseItem(rig, 1);
  rig.terminal.Type("a,b\r");
  EXPECT_EQ(rig.Run(Step::To(StartUp)), std::nullopt);
  const Screen& s = rig.con.screen();
  EXPECT_TRUE(TextIs(s, 12, 33, "a,b", 4, 7));
  EXPECT_TRUE(TextIs(s, 14, 1, "Redo from start", 4, 7)) << Dump(s);
  EXPECT_EQ(s.CursorRow(), 15);
  EXPECT_EQ(s.Column(), 1);
}

// Whole hertz, because the played frequencies are rounded before the comparison. Only the pitches
// and their order are compared.
const std::vector<double> kTuneHz = {1047, 1109, 1175, 1245, 1319, 1397, 1480,
                                     1568, 1661, 1760, 1661, 1865, 1865, 1976};

TEST(ConversionRun, CompleteRunOfEachFlavour) {
  const struct {
    int item;
    const char* name;
    const Lines& expected;
  } cases[] = {{1, "OUT.ANS", kSampleAnsi}, {2, "OUT.BBS", kSampleWildcat}};
  for (const auto& c : cases) {
    TestRig rig;
    rig.dir.Write("WC.ASC", Joined(kSample));
    // Made before the run, since the frames and the DONE screen have been replaced by the time Run
    // returns.
    Watcher watch(rig);
    watch.watched_file = c.name;
    ChooseItem(rig, c.item);
    rig.terminal.Type(std::string(c.name) + "\r");
    EXPECT_EQ(rig.Run(Step::To(StartUp)), std::nullopt);  // waiting at the completion screen

    // 35 lines: 34 counted, each with its frame.
    ASSERT_EQ(watch.frames.size(), 34U);
    EXPECT_EQ(watch.frames[0],
              "\xDB\xB2\xB1\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0");
    // In the fourth frame the full block has reached the fourth cell, with its shading on both
    // sides.
    EXPECT_EQ(watch.frames[3],
              "\xB0\xB1\xB2\xDB\xB2\xB1\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0");
    ASSERT_TRUE(watch.done_screen);
    EXPECT_TRUE(TextIs(*watch.done_screen, 12, 30, "READING ASCii FILE", 14, 1));
    EXPECT_TRUE(TextIs(*watch.done_screen, 14, 30,
                       "\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
                       "DONE"
                       "\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
                       1, 7));

    // No block for a source of fewer than 41 lines; the completion lines below the bar.
    std::vector<Shown> expected = ProgressScreen(c.name);
    expected.push_back({15, 21, "This DIRECTORY contains 2 Listings.", 11, 1});
    expected.push_back({17, 25, "Press any key to continue. . .", 7, 1});
    ExpectWorkArea(rig.con.screen(), expected);

    // Stops the test here if no tune was played, because the next lines index the first one.
    ASSERT_EQ(rig.tones.tunes.size(), 1U);
    std::vector<double> hz;
    for (const Note& note : rig.tones.tunes[0]) hz.push_back(std::round(note.frequency_hz));
    EXPECT_EQ(hz, kTuneHz);
    EXPECT_EQ(watch.open_files_in_pause, 0U);
    // The screen says the work is done: by then both files are closed, the colour file whole.
    EXPECT_EQ(watch.open_files_at_completion, 0U);
    EXPECT_EQ(watch.file_at_completion, Joined(c.expected));
    EXPECT_EQ(rig.dir.Read(c.name), Joined(c.expected));
  }
}

// The x is queued behind the Return that ends the name. It is still unread when the completion
// screen starts to wait, so it ends that wait at once and the program goes round to the menu.
TEST(ConversionRun, KeyTypedWhileWorkingEndsTheCompletionWaitAndStartsAgain) {
  TestRig rig;
  rig.dir.Write("WC.ASC", Joined(kSample));
  ChooseItem(rig, 1);
  rig.terminal.Type("OUT.ANS\rx");
  EXPECT_EQ(rig.Run(Step::To(StartUp)), std::nullopt);  // waiting at the menu again
  EXPECT_EQ(rig.terminal.KeysLeft(), 0U);
  EXPECT_EQ(rig.tones.tunes.size(), 1U);
  EXPECT_TRUE(TextIs(rig.con.screen(), 9, 14,
                     "USE <SPACEBAR> OR CURSOR KEYS TO HIGHLIGHT SELECTION", 14, 1));
  // The sample has two listings, so 0 shows that starting again clears the count.
  EXPECT_EQ(rig.program.listing_count, 0);
  EXPECT_EQ(rig.dir.Read("OUT.ANS"), Joined(kSampleAnsi));
}

// The clock counts seconds since midnight and falls back to 0 at 86400. A pause begun at 86397
// therefore ends just after 1, where a plain comparison with 86401 would never be met.
TEST(ConversionRun, PauseLastsMoreThanFourSecondsAcrossMidnightToo) {
  const struct {
    float start;
    float end_after, end_before;
  } cases[] = {{43200.0F, 43204.0F, 43204.05F}, {86397.0F, 1.0F, 1.05F}};
  for (const auto& c : cases) {
    TestRig rig;
    rig.dir.Write("WC.ASC", Joined(kSample));
    rig.clock.Set(c.start);
    Watcher watch(rig);
    ChooseItem(rig, 1);
    rig.terminal.Type("OUT.ANS\r");
    EXPECT_EQ(rig.Run(Step::To(StartUp)), std::nullopt);
    ASSERT_TRUE(watch.done_at && watch.done_left_at);
    // Reading and writing take no time on the fake clock, so the pause begins exactly at the
    // starting time.
    EXPECT_EQ(*watch.done_at, c.start);
    EXPECT_GT(*watch.done_left_at, c.end_after);
    EXPECT_LT(*watch.done_left_at, c.end_before);
    // It sleeps through, waking at most twice a second.
    EXPECT_GE(watch.sleeps_in_pause, 1);
    EXPECT_LE(watch.sleeps_in_pause, 10);
  }
}

TEST(ConversionRun, ProgressBlocksFollowTheLinesRead) {
  const struct {
    int lines;
    int last_block;  // the column of the last block; 19: none
  } cases[] = {
      {35, 19},    // 34 counted, no block
      {81, 51},    // a block every 2 lines: 65 lines read before the trailer
      {1000, 59},  // every 24 lines: 986 read, 41 blocks, the last one again in column 59
  };
  for (const auto& c : cases) {
    TestRig rig;
    int records = 0;
    rig.dir.Write("WC.ASC", Joined(DirectoryOfLines(c.lines, &records)));
    Watcher watch(rig);
    ChooseItem(rig, 1);
    rig.terminal.Type("OUT.ANS\r");
    EXPECT_EQ(rig.Run(Step::To(StartUp)), std::nullopt);
    const Screen& s = rig.con.screen();
    std::vector<Shown> expected = ProgressScreen("OUT.ANS");
    // Pushed after the empty bar so that it overwrites the bar's first cells. With last_block at
    // 19 the string is empty and changes nothing.
    expected.push_back(
        {12, 20, std::string(static_cast<std::size_t>(c.last_block - 19), '\xDB'), 12, 1});
    // The number has a space on either side, as BASIC prints a positive number: 325 records read
    // "contains 325 Listings."
    const std::string count = std::string(" ").append(std::to_string(records)).append(" ");
    expected.push_back({15, 21, "This DIRECTORY contains" + count + "Listings.", 11, 1});
    expected.push_back({17, 25, "Press any key to continue. . .", 7, 1});
    ExpectWorkArea(s, expected);
    EXPECT_EQ(watch.frames.size(), static_cast<std::size_t>(c.lines - 1)) << c.lines;
  }
}

// The full block goes from cell 1 to cell 18 in frames 0 to 17, stays there for frame 18, and is
// back at cell 1 in frames 35 and 36. The pattern repeats every 36 frames, so frame 37 equals
// frame 1.
TEST(ConversionRun, ScannerSweepsAndRestsAtEachEnd) {
  TestRig rig;
  rig.dir.Write("WC.ASC", Joined(DirectoryOfLines(81)));
  Watcher watch(rig);
  ChooseItem(rig, 1);
  rig.terminal.Type("OUT.ANS\r");
  rig.Run(Step::To(StartUp));
  const std::string frame1 = "\xDB\xB2\xB1" + std::string(15, '\xB0');
  const std::string frame18 = std::string(15, '\xB0') + "\xB1\xB2\xDB";
  ASSERT_EQ(watch.frames.size(), 80U);
  EXPECT_EQ(watch.frames[17], frame18);
  EXPECT_EQ(watch.frames[18], frame18);
  EXPECT_EQ(watch.frames[19], std::string(14, '\xB0') + "\xB1\xB2\xDB\xB2");
  EXPECT_EQ(watch.frames[35], frame1);
  EXPECT_EQ(watch.frames[36], frame1);
  EXPECT_EQ(watch.frames[37], watch.frames[1]);
}

// "WRITING " takes columns 30 to 37. A name of 43 characters ends exactly in column 80, while one
// of 44 would need column 81, so the whole text moves to column 1 of the next row.
TEST(ConversionRun, LongNameAfterWritingMovesToTheNextRow) {
  const struct {
    std::size_t length;
    int row, column;
  } cases[] = {{43, 9, 30}, {44, 10, 1}};
  for (const auto& c : cases) {
    TestRig rig;
    rig.dir.Write("WC.ASC", Joined(kSample));
    const std::string name(c.length, 'N');
    ChooseItem(rig, 1);
    rig.terminal.Type(name + "\r");
    EXPECT_EQ(rig.Run(Step::To(StartUp)), std::nullopt);
    EXPECT_TRUE(TextIs(rig.con.screen(), c.row, c.column, "WRITING " + name, 14, 1))
        << Dump(rig.con.screen());
    EXPECT_EQ(rig.dir.Read(name), Joined(kSampleAnsi));
  }
}

// The key is matched with its case, so the capitals in the second line are no title and the search
// runs to the end. The colour file has been created by then and keeps its header line.
TEST(ConversionRun, SourceWithoutTitleLineGoesStraightBackToStartUp) {
  TestRig rig;
  rig.dir.Write("WC.ASC", "PREAMBLE\r\n                 PANTERRESTRIA\r\nMORE\r\n");
  bool completion_shown = false;
  rig.terminal.on_present = [&](const Screen& s) {
    completion_shown = completion_shown || ScreenHolds(s, "Press any key to continue");
  };
  ChooseItem(rig, 1);
  rig.terminal.Type("OUT.ANS\r");
  EXPECT_EQ(rig.Run(Step::To(StartUp)), std::nullopt);  // at the menu
  EXPECT_TRUE(TextIs(rig.con.screen(), 9, 14,
                     "USE <SPACEBAR> OR CURSOR KEYS TO HIGHLIGHT SELECTION", 14, 1));
  EXPECT_FALSE(completion_shown);
  EXPECT_TRUE(rig.tones.tunes.empty());
  EXPECT_EQ(rig.dir.Read("OUT.ANS"), kAnsiHeader);
}

// The source is counted before the name goes on the progress screen. A missing or empty source
// therefore fails while READING is still shown, and a failure to open or write the colour file
// comes after WRITING.
TEST(ConversionRun, FailuresEndThroughTheErrorReport) {
  Lines no_trailer = DirectoryOfLines(40);
  no_trailer.resize(20);  // ends after record line 1 of the fourth record
  const struct {
    const char* name;
    std::optional<std::string> source;  // nothing: no WC.ASC
    std::string typed;
    std::string message;
    bool progress_drawn;
    // Nothing here means that the end of the colour file is not checked.
    std::optional<std::string> colour_file_end;  // how the colour file ends afterwards
    int write_error = 0;                         // the system's answer to the first write
  } cases[] = {
      {"no source", std::nullopt, "OUT.ANS", "File not found", false, std::nullopt},
      {"empty source", "", "OUT.ANS", "Input past end of file", false, std::nullopt},
      {"a single line", "                 Panterrestria\r\n", "OUT.ANS", "Input past end of file",
       true, kAnsiHeader},
      {"empty name", Joined(kSample), "", "Bad file name or number", true, std::nullopt},
      {"missing directory", Joined(kSample), "NOWHERE/OUT.ANS", "Path not found", true,
       std::nullopt},
      {"the source itself", Joined(kSample), "WC.ASC", "File already open", true, std::nullopt},
      // Too long for Linux (300 bytes of UTF-8); a character that Windows refuses.
      {"not a file name", Joined(kSample), std::string(100, '\xDB') + "?", "Bad file name", true,
       std::nullopt},
      {"disk full", Joined(kSample), "OUT.ANS", "Disk full", true, std::nullopt, ENOSPC},
      {"no trailer", Joined(no_trailer), "OUT.ANS", "Input past end of file", true,
       "\x1b[1;37m\r\nBOARD 4\x1b[32m\x1b[35m\x1b[33m\r\n"},
  };
  for (const auto& c : cases) {
    TestRig rig;
    if (c.source) rig.dir.Write("WC.ASC", *c.source);
    // Call 1 is the first write. The cases without a write error leave both values at 0.
    rig.files.write = {.at_call = c.write_error != 0 ? 1 : 0, .error = c.write_error};
    ChooseItem(rig, 1);
    rig.terminal.Type(c.typed + "\r");
    rig.Run(Step::To(StartUp));
    const Screen& s = rig.con.screen();
    // Only the start of the report is compared; the line number that follows is left open.
    EXPECT_TRUE(ScreenHolds(s, c.message + " in line ")) << c.name << "\n" << Dump(s);
    EXPECT_EQ(ScreenHolds(s, "WRITING "), c.progress_drawn) << c.name;
    if (!c.progress_drawn) {
      EXPECT_TRUE(TextIs(s, 12, 30, "READING ASCii FILE", 14, 1)) << c.name;
    }
    EXPECT_TRUE(rig.tones.tunes.empty()) << c.name;
    if (c.source) {
      // Matters most where the typed name is the source itself: opening it for writing would have
      // emptied it.
      EXPECT_EQ(rig.dir.Read("WC.ASC"), *c.source) << c.name << ": the source changed";
    }
    if (c.colour_file_end) {
      EXPECT_TRUE(rig.dir.Read("OUT.ANS").ends_with(*c.colour_file_end)) << c.name;
    }
    if (c.write_error != 0) {
      EXPECT_EQ(rig.dir.Read("OUT.ANS"), "") << c.name << ": the failing block was kept";
    }
  }
}

}  // namespace
}  // namespace dyelist
