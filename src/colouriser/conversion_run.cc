#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "colouriser/directory_transform.hh"
#include "colouriser/scanner.hh"
#include "console/clock.hh"
#include "console/draw_steps.hh"
#include "console/glyphs.hh"
#include "console/keys.hh"
#include "console/statements.hh"
#include "program/steps.hh"
#include "shell/title_screen.hh"

namespace dyelist {
namespace {

constexpr std::string_view kSourceName = "WC.ASC";
constexpr std::string_view kTune = " mf mn l64 t255 c c# d d+ e f f# g g# a a- a# b- b";
constexpr float kPauseSeconds = 4.0F;
constexpr float kPauseStepPast = 0.01F;  // more than the clock's step, late in the day too
constexpr float kLongestIdle = 0.5F;

constexpr unsigned char kFiller = glyph::kBlank;
using glyph::kFullBlock;
constexpr unsigned char kVerticalBar = glyph::kVertical;

// The progress bar: one block per `lines_per_block` lines read, from column 20 to column 59.
struct ProgressBar {
  static constexpr int kRow = 12;
  static constexpr int kLastColumn = 59;

  explicit ProgressBar(std::int64_t source_line_count) : lines_per_block(source_line_count / 40) {}

  void ProgressStep(Console& con) {
    if (++lines_since_block != lines_per_block) return;
    lines_since_block = 0;
    if (++bar_column > kLastColumn) bar_column = kLastColumn;
    con.MoveCursor(kRow, bar_column);
    con.PutLine(Char(kFullBlock));
  }

  std::int64_t lines_per_block;
  std::int64_t lines_since_block = 0;
  int bar_column = 19;
};

// Asks for the colour file's name in the 12-cell field; the entry is not limited to it.
std::string AskColourFileName(Console& con, OutputMode mode) {
  if (mode == OutputMode::kAnsi) {
    Draw(con, {.fg = 14, .bg = 1, .row = 9, .col = 24, .text = "ENTER A NAME FOR YOUR ANSI FILE"});
  } else {
    Draw(con,
         {.fg = 14, .bg = 1, .row = 9, .col = 22, .text = "ENTER A NAME FOR YOUR WC! CODE FILE"});
  }
  Draw(con, {
                {.fg = 14, .bg = 1, .row = 10, .col = 30, .text = "(INCLUDE EXTENSION)"},
                {.fg = 4, .bg = 7, .row = 12, .col = 33, .text = Repeat(12, kFiller)},
            });
  con.MoveCursor(12, 33);
  return con.ReadItem("");
}

// Reads the source once to count its lines, animating the scanner; the last line read, after
// which the source is at its end, is not counted.
std::int64_t CountSourceLines(Console& con) {
  Draw(con, {.fg = 14, .bg = 1, .row = 12, .col = 30, .text = "READING ASCii FILE"});
  int scanner_frame = 0;
  con.SetColour(15, 1);
  InputFile& source = con.OpenForInput(kSourceName, statement::kScanSource);
  std::int64_t source_line_count = 0;
  std::string spare;  // lines are not used, and are not copied where the file can help it
  for (;;) {
    source.ReadFileLineInPlace(spare);
    if (source.AtEndOfFile()) break;
    ++source_line_count;
    const std::string& frame = ScannerStep(scanner_frame);
    con.MoveCursor(14, 30);
    con.PutLine(frame);
  }
  con.CloseAllFiles();
  return source_line_count;
}

// "DONE" in a grey bar over the scanner, for more than four seconds by the clock.
void ShowDone(Console& con) {
  Draw(con, {
                {.fg = 1, .bg = 7, .row = 14, .col = 30, .text = Repeat(kScannerWidth, kFiller)},
                {.row = 14, .col = 37, .text = "DONE"},
            });
  const float start = con.SecondsSinceMidnight();
  for (;;) {
    const float elapsed = ElapsedSeconds(start, con.SecondsSinceMidnight());
    if (elapsed > kPauseSeconds) break;
    // To the end, and a clock step past it; the screen is mended within half a second when
    // the terminal is resized meanwhile.
    con.Idle(std::min(kPauseSeconds - elapsed + kPauseStepPast, kLongestIdle));
  }
}

void DrawProgressScreen(Console& con, std::string_view colour_file_name) {
  con.MoveCursor(9, 30);
  con.PutLine("WRITING " + std::string(colour_file_name));
  const std::string scale = "0%" + Char(kVerticalBar) + std::string(17, '-') + "5" +
                            Char(kVerticalBar) + "0" + std::string(18, '-') + Char(kVerticalBar) +
                            "100%";
  Draw(con,
       {
           {.fg = 9, .bg = 1, .row = ProgressBar::kRow, .col = 20, .text = Repeat(40, kFullBlock)},
           {.fg = 3, .bg = 1, .row = 13, .col = 18, .text = scale},
       });
  con.SetColour(12, 1);
}

void ShowCompletion(Console& con, std::int64_t listing_count) {
  con.PlayTune(kTune);
  con.SetColour(11, 1);
  con.MoveCursor(15, 21);
  con.Put("This DIRECTORY contains");
  con.PutNumber(static_cast<float>(listing_count));
  con.PutLine("Listings.");
  Draw(con, {.fg = 7, .bg = 1, .row = 17, .col = 25, .text = "Press any key to continue. . ."});
  while (con.PollKey().empty()) {
  }
}

}  // namespace

Step StartConversion(Program& program, int item) {
  Console& con = program.con;
  SelectSetOf(item == 1 ? OutputMode::kAnsi : OutputMode::kWildcat, program.colours);
  ClearWorkArea(con);

  const std::string colour_file_name = AskColourFileName(con, program.colours.output_mode);
  if (IsQuitItem(colour_file_name)) return Step::To(ShowQuitScreen);
  ClearWorkArea(con);

  ProgressBar bar(CountSourceLines(con));
  ShowDone(con);
  ClearWorkArea(con);
  con.SetColour(14, 1);
  DrawProgressScreen(con, colour_file_name);
  // Shown now: opening or writing the colour file may wait (a pipe whose reader is slow).
  con.Flush();

  InputFile& source = con.OpenForInput(kSourceName, statement::kReopenSource);
  TextChannel& colour_file = con.OpenForOutput(colour_file_name, statement::kColourFile);
  const TransformResult result = TransformDirectory(
      source, colour_file, program.colours, program.listing_count, [&] { bar.ProgressStep(con); });
  // Without a title line the run has not done its work: start-up closes both files, and a
  // colour file that waits beside its name is dropped.
  if (result == TransformResult::kNoTitleLine) return Step::To(StartUp);
  // The screen says the work is done: the colour file is complete and in its place by then.
  con.CompleteAllFiles(statement::kColourFile);
  ShowCompletion(con, program.listing_count);
  return Step::To(StartUp);
}

}  // namespace dyelist
