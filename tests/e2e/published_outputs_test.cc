// The web page and the UTF-8 colour file of the real program, checked against a terminal
// emulator of its own (libvterm) that is shown the UTF-8 ANSI colour file: the page must show,
// cell by cell, what that terminal shows, and the UTF-8 file must be the code page 437 one
// re-encoded.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "colouriser/page_reader.hh"
#include "console/cp437.hh"
#include "support/directory_generator.hh"
#include "support/temp_dir.hh"
#include "virtual_terminal.hh"

namespace dyelist {
namespace {

using testing::TempDir;

// Runs the program in `dir` with `args`, its standard output and error to files there; its exit
// status, or -1.
int RunProgram(const TempDir& dir, std::vector<std::string> args) {
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv = {const_cast<char*>(DYELIST_BINARY)};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(DYELIST_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A generated directory with its tabs already expanded: where a tab meets the right margin the
// emulator here stops it there, as xterm does, and a PC wraps it, so the two would differ by
// design. The page's tabs are checked against the PC's rule in the page's own tests.
std::string Generated() {
  std::string bytes;
  testing::GenerateDirectory(160 * 1024, [&bytes](const std::string& line) {
    std::size_t column = 0;
    for (const char c : line) {
      if (c != '\t') {
        bytes += c;
        ++column;
        continue;
      }
      do {
        bytes += ' ';
      } while (++column % 8 != 0);
    }
    bytes += "\r\n";
  });
  return bytes;
}

TEST(PublishedOutputs, ThePageShowsWhatATerminalShowsOfTheUtf8ColourFile) {
  const struct {
    const char* name;
    std::string source;
  } directories[] = {
      {"samples/WC.ASC", testing::ReadFileBytes(DYELIST_SAMPLE_DIRECTORY)},
      {"a generated directory", Generated()},
  };
  for (const auto& directory : directories) {
    TempDir dir;
    dir.Write("WC.ASC", directory.source);
    ASSERT_EQ(RunProgram(dir, {"--ansi", "CP437.ANS"}), 0) << dir.Read("stderr.txt");
    ASSERT_EQ(RunProgram(dir, {"--ansi", "UTF8.ANS", "--utf8"}), 0) << dir.Read("stderr.txt");
    ASSERT_EQ(RunProgram(dir, {"--html", "PAGE.HTML"}), 0) << dir.Read("stderr.txt");
    ASSERT_EQ(RunProgram(dir, {"--html", "-"}), 0) << dir.Read("stderr.txt");
    EXPECT_EQ(dir.Read("stdout.txt"), dir.Read("PAGE.HTML")) << directory.name;
    EXPECT_TRUE(dir.Read("stderr.txt").starts_with("standard output: ")) << dir.Read("stderr.txt");
    const std::string utf8 = dir.Read("UTF8.ANS");
    EXPECT_EQ(utf8, Cp437ToUtf8(dir.Read("CP437.ANS"))) << directory.name;

    const testing::ReadPage page = testing::ReadHtmlPage(dir.Read("PAGE.HTML"));
    ASSERT_EQ(page.error, "") << directory.name;
    const int rows = static_cast<int>(page.rows.size());
    ASSERT_GT(rows, 30) << directory.name;
    // Tall enough for every row: nothing scrolls away.
    e2e::VirtualTerminal terminal(rows + 2, 80);
    terminal.Feed(utf8);
    EXPECT_EQ(terminal.CursorRow(), rows + 1) << directory.name << ": rows the page lacks";
    int differences = 0;
    for (int r = 1; r <= rows && differences < 5; ++r) {
      const testing::Row& row = page.rows[static_cast<std::size_t>(r - 1)];
      for (int c = 1; c <= 80; ++c) {
        e2e::ShownCell shown = terminal.Cell(r, c);
        // The emulator's own colours after a 0 are the PC's: light grey on black.
        if (shown.foreground < 0) shown.foreground = 7;
        if (shown.background < 0) shown.background = 0;
        const AnsiCell cell =
            c <= static_cast<int>(row.size()) ? row[static_cast<std::size_t>(c - 1)] : AnsiCell{};
        const bool blank = testing::ShowsBlank(cell);
        const bool same =
            Cp437ToUnicode(shown.code) == Cp437ToUnicode(cell.code) &&
            (blank || (shown.foreground == cell.foreground && shown.background == cell.background));
        if (!same) {
          ADD_FAILURE() << directory.name << ": row " << r << " column " << c << ": the terminal "
                        << "shows code " << int{shown.code} << " in " << shown.foreground << " on "
                        << shown.background << ", the page code " << int{cell.code} << " in "
                        << int{cell.foreground} << " on " << int{cell.background};
          ++differences;
          break;
        }
      }
    }
  }
}

// On standard output the page goes out as it is made; without a title line it is still a
// whole page, the header line's blank row alone.
TEST(PublishedOutputs, APageWithoutTitleLineOnStandardOutputIsWhole) {
  TempDir dir;
  dir.Write("WC.ASC", "PREAMBLE\r\nNO TITLE\r\nMORE\r\n");
  EXPECT_EQ(RunProgram(dir, {"--html", "-"}), 2);
  const testing::ReadPage page = testing::ReadHtmlPage(dir.Read("stdout.txt"));
  EXPECT_EQ(page.error, "");
  EXPECT_EQ(page.title, "BBS directory");
  EXPECT_EQ(page.rows, testing::Rows{{}});
  EXPECT_EQ(dir.Read("stderr.txt"),
            "dyelist: WC.ASC has no title line (\"Panterrestria\" in columns 18-30); standard "
            "output holds only the header line\n");
}

}  // namespace
}  // namespace dyelist
