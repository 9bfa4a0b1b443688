#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "colouriser/directory_transform.hh"
#include "colouriser/scanner.hh"
#include "console/clock.hh"
#include "console/draw_steps.hh"
#include "console/keys.hh"
#include "program/steps.hh"
#include "shell/title_screen.hh"

namespace dyelist {
namespace {

// The operations named in the error report when a file fails.
constexpr int kStatementScanSource = 310;    // the pre-scan's open, reads and close
constexpr int kStatementReopenSource = 340;  // the source opened again for writing
constexpr int kStatementColourFile = 350;    // the colour file's creation and writes

constexpr std::string_view kSourceName = "WC.ASC";
constexpr std::string_view kTune = " mf mn l64 t255 c c# d d+ e f f# g g# a a- a# b- b";
constexpr float kPauseSeconds = 4.0F;
constexpr float kPauseStepPast = 0.01F;  // more than the clock's step, late in the day too
constexpr float kLongestIdle = 0.5F;

constexpr unsigned char kFiller = 255;
constexpr unsigned char kFullBlock = 219;
constexpr unsigned char kVerticalBar = 179;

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
    Draw(con, {14, 1, 9, 24, "ENTER A NAME FOR YOUR ANSI FILE"});
  } else {
    Draw(con, {14, 1, 9, 22, "ENTER A NAME FOR YOUR WC! CODE FILE"});
  }
  Draw(con, {
                {14, 1, 10, 30, "(INCLUDE EXTENSION)"},
                {4, 7, 12, 33, Repeat(12, kFiller)},
            });
  con.MoveCursor(12, 33);
  return con.ReadItem("");
}

// Reads the source once to count its lines, animating the scanner; the last line read, after
// which the source is at its end, is not counted.
std::int64_t CountSourceLines(Console& con) {
  Draw(con, {14, 1, 12, 30, "READING ASCii FILE"});
  int scanner_frame = 0;
  con.SetColour(15, 1);
  InputFile& source = con.OpenForInput(kSourceName, kStatementScanSource);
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
                {1, 7, 14, 30, Repeat(kScannerWidth, kFiller)},
                {kKeep, kKeep, 14, 37, "DONE"},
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
  Draw(con, {
                {9, 1, ProgressBar::kRow, 20, Repeat(40, kFullBlock)},
                {3, 1, 13, 18, scale},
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
  Draw(con, {7, 1, 17, 25, "Press any key to continue. . ."});
  while (con.PollKey().empty()) {
  }
}

}  // namespace

Step StartConversion(Program& program, int item) {
  Console& con = program.con;
  SelectSetOf(item == 1 ? OutputMode::kAnsi : OutputMode::kWildcat, program.colours);
  ClearWorkArea(con);

  const std::string colour_file_name = AskColourFileName(con, program.colours.output_mode);
  if (colour_file_name == kQuitMarker) return Step::To(ShowQuitScreen);
  ClearWorkArea(con);

  ProgressBar bar(CountSourceLines(con));
  ShowDone(con);
  ClearWorkArea(con);
  con.SetColour(14, 1);
  DrawProgressScreen(con, colour_file_name);
  // Shown now: opening or writing the colour file may wait (a pipe whose reader is slow).
  con.Flush();

  InputFile& source = con.OpenForInput(kSourceName, kStatementReopenSource);
  TextChannel& colour_file = con.OpenForOutput(colour_file_name, kStatementColourFile);
  const TransformResult result = TransformDirectory(
      source, colour_file, program.colours, program.listing_count, [&] { bar.ProgressStep(con); });
  // Start-up closes and completes both files.
  if (result == TransformResult::kNoTitleLine) return Step::To(StartUp);
  ShowCompletion(con, program.listing_count);
  return Step::To(StartUp);
}

}  // namespace dyelist
