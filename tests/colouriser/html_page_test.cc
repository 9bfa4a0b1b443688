#include "colouriser/html_page.hh"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/cp437.hh"
#include "console/utf8.hh"
#include "memory_files.hh"
#include "mirrored_directories.hh"
#include "page_reader.hh"
#include "sample_directory.hh"
#include "shown_rows.hh"

namespace dyelist {
namespace {

using testing::MemoryChannel;
using testing::ReadHtmlPage;
using testing::ReadPage;
using testing::Seen;
using testing::ShownByTerminal;

// The page an ANSI colour file's bytes make, written through the channel as the batch
// conversion writes it.
std::string PageOf(std::string_view ansi) {
  MemoryChannel file;
  HtmlPageChannel page(file);
  page.Put(ansi);
  page.Finish();
  return file.bytes;
}

// What is between <pre> and </pre>.
std::string PreOf(const std::string& page) {
  const std::size_t start = page.find("<pre>") + 5;
  return page.substr(start, page.find("</pre>") - start);
}

TEST(HtmlPage, RunsSpacesAndEscapes) {
  const std::string page = PageOf(
      "\x1b[2J\x1b[1;33;40m\r\n"
      "                 Panterrestria & <Co> \x1b[36mX Y\r\n"
      "\x1b[36mZ  \x1b[0;36mz \x1b[44m \x1b[40m\t\xC4\xFF\x01\x7F\r\n");
  EXPECT_EQ(PreOf(page),
            "\n"  // dropped by the parser
            "\n"  // the row of the header line
            "                 <span class=\"c14\">Panterrestria &amp; &lt;Co&gt; "
            "</span><span class=\"c11\">X Y\n"
            "Z  </span><span class=\"c3\">z </span><span class=\"c3 b1\"> </span>"
            "  <span class=\"c3\">\u2500\u00A0\u263A\u2302\n"
            "</span>");
  const ReadPage read = ReadHtmlPage(page);
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.title, "Panterrestria & <Co> X Y");
  EXPECT_NE(page.find("<title>Panterrestria &amp; &lt;Co&gt; X Y</title>"), std::string::npos);
}

TEST(HtmlPage, TheTitleLine) {
  const std::string header = "\x1b[2J\x1b[1;33;40m\r\n";
  // The title line after `rows` other rows under the header line.
  const auto after_rows = [&](int rows) {
    std::string ansi = header;
    for (int row = 0; row < rows; ++row) ansi += "x\r\n";
    return ansi + "                 Panterrestria\r\n";
  };
  const struct {
    const char* name;
    std::string ansi;
    std::string title;
    std::size_t rows;
  } cases[] = {
      {"the key in columns 18-30, trimmed", header + "                 Panterrestria  Dir  \r\n",
       "Panterrestria  Dir", 2},
      {"glyphs above 127 as UTF-8", header + "\xB0                Panterrestria caf\x82\xFF\r\n",
       "\u2591                Panterrestria caf\u00E9", 2},
      {"after other rows", header + "a\r\nb\r\n                 Panterrestria\r\nc\r\n",
       "Panterrestria", 5},
      {"one column off", header + "                  Panterrestria\r\n", "BBS directory", 2},
      {"only the header line", header, "BBS directory", 1},
      {"nothing at all", "", "BBS directory", 0},
      {"on the last row of the first screen", after_rows(23), "Panterrestria", 25},
      {"on the first row after it", after_rows(24), "BBS directory", 26},
      {"past the first screen", after_rows(30), "BBS directory", 32},
  };
  for (const auto& c : cases) {
    const ReadPage read = ReadHtmlPage(PageOf(c.ansi));
    EXPECT_EQ(read.error, "") << c.name;
    EXPECT_EQ(read.title, c.title) << c.name;
    EXPECT_EQ(read.rows.size(), c.rows) << c.name;
  }
}

TEST(HtmlPage, WritesWholeRowsAndEndsOnce) {
  MemoryChannel file;
  HtmlPageChannel page(file);
  page.PutLine("\x1b[2J\x1b[1;33;40m");
  EXPECT_EQ(file.bytes, "") << "the head waits for the title";
  page.PutLine("                 Panterrestria");
  const std::size_t head_writes = static_cast<std::size_t>(file.writes);
  page.Put("ABC");
  const std::string before = file.bytes;
  EXPECT_TRUE(before.ends_with("<pre>\n\n                 <span class=\"c14\">Panterrestria\n"))
      << before;
  page.PutLine("DEF");
  EXPECT_EQ(file.bytes.substr(before.size()), "ABCDEF\n") << "one row, written when it ends";
  EXPECT_EQ(static_cast<std::size_t>(file.writes), head_writes + 1);
  page.Put("GHI");
  page.Finish();
  page.Finish();
  page.PutLine("after the end");
  EXPECT_TRUE(file.bytes.ends_with("GHI\n</span></pre>\n</body>\n</html>\n")) << file.bytes;
  EXPECT_EQ(file.bytes.find("after"), std::string::npos);
  EXPECT_EQ(ReadHtmlPage(file.bytes).error, "");
}

// The colours a PC shows for the sample's colour file, worked out by hand from its codes:
// bold stays on from the first bright white until a code with 0 turns it off.
TEST(HtmlPage, TheSampleInThePcsColours) {
  MemoryChannel file;
  HtmlPageChannel page(file);
  testing::Convert(testing::sample::kSample, OutputMode::kAnsi, page);
  page.Finish();
  const ReadPage read = ReadHtmlPage(file.bytes);
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.title, "Panterrestria Wildcat! Bulletin Board Directory");
  const auto colour_at = [&read](std::size_t row, std::size_t column) {
    return read.rows.at(row).at(column - 1).foreground;
  };
  const struct {
    const char* what;
    std::size_t row, column;
    int colour;
  } cells[] = {
      {"the title's key, in the header's yellow", 1, 18, 14},
      {"'Wildcat!' in cyan", 1, 32, 11},
      {"the issue in bright white", 2, 42, 15},
      {"a name in bright white", 10, 1, 15},
      {"its telephone number in bright green", 10, 34, 10},
      {"its town in bright magenta", 10, 51, 13},
      {"its sysop in yellow", 11, 1, 14},
      {"its speed in bright red", 11, 34, 12},
      {"the notes in bright blue", 11, 57, 9},
      {"a comment after the dark cyan code", 15, 5, 3},
      {"the trailer's rule in bright blue", 18, 5, 9},
      {"the credit's C in cyan", 33, 1, 11},
      {"the credit's R in bright red", 33, 5, 12},
      {"ZEPHRA in bright white", 33, 11, 15},
  };
  for (const auto& c : cells) EXPECT_EQ(colour_at(c.row, c.column), c.colour) << c.what;
  EXPECT_EQ(read.rows.size(), testing::sample::kSampleAnsi.size());
  EXPECT_TRUE(read.rows[0].empty()) << "the cleared screen's first row";
}

// For every directory, the page shows exactly what a PC ANSI terminal shows for the colour
// file: the same rows, the same glyphs, each seen glyph in the same colours.
TEST(HtmlPage, ShowsWhatTheAnsiColourFileShows) {
  for (const auto& directory : testing::MirroredDirectories()) {
    MemoryChannel ansi;
    const testing::Converted ansi_run = testing::Convert(directory.lines, OutputMode::kAnsi, ansi);
    MemoryChannel file;
    HtmlPageChannel page(file);
    const testing::Converted page_run = testing::Convert(directory.lines, OutputMode::kAnsi, page);
    page.Finish();
    ASSERT_EQ(page_run.result, TransformResult::kCompleted) << directory.name;
    EXPECT_EQ(page_run.listings, ansi_run.listings) << directory.name;
    const ReadPage read = ReadHtmlPage(file.bytes);
    ASSERT_EQ(read.error, "") << directory.name;
    EXPECT_EQ(Seen(read.rows), Seen(ShownByTerminal(ansi.bytes))) << directory.name;
    EXPECT_GE(read.rows.size(), ansi.Lines().size()) << directory.name;
  }
}

// The rows' markup made by the plain rules, one cell at a time: a cell that shows its colour (a
// glyph, or any cell on a background) in another colour than the open run's ends that run and
// starts its own; a blank on black ends a run on a background.
std::string PlainRowsMarkup(const testing::Rows& rows) {
  std::string html = "\n";
  int open_foreground = -1;
  int open_background = 0;
  const auto end_run = [&] {
    if (open_foreground < 0) return;
    html += "</span>";
    open_foreground = -1;
    open_background = 0;
  };
  for (const testing::Row& row : rows) {
    for (const AnsiCell& cell : row) {
      const char32_t glyph = Cp437ToUnicode(cell.code);
      if ((glyph != U' ' && cell.code != 255) || cell.background != 0) {
        if (cell.foreground != open_foreground || cell.background != open_background) {
          end_run();
          html += "<span class=\"c" + std::to_string(cell.foreground) +
                  (cell.background != 0 ? " b" + std::to_string(cell.background) : "") + "\">";
          open_foreground = cell.foreground;
          open_background = cell.background;
        }
      } else if (open_background != 0) {
        end_run();
      }
      if (glyph == U'&') {
        html += "&amp;";
      } else if (glyph == U'<') {
        html += "&lt;";
      } else if (glyph == U'>') {
        html += "&gt;";
      } else {
        AppendUtf8(html, glyph);
      }
    }
    html += '\n';
  }
  end_run();
  return html;
}

// The rows are built several cells at a time; byte for byte, they are what the plain rules make
// of the same cells: colour files and streams of every byte a terminal or a page takes apart.
TEST(HtmlPage, RowsAreThoseOfThePlainRules) {
  std::vector<std::string> streams;
  for (const auto& directory : testing::MirroredDirectories()) {
    MemoryChannel ansi;
    testing::Convert(directory.lines, OutputMode::kAnsi, ansi);
    streams.push_back(ansi.bytes);
  }
  std::mt19937 random(24);
  const std::vector<std::string> pieces = {"\x1b[0m",
                                           "\x1b[1m",
                                           "\x1b[33m",
                                           "\x1b[44m",
                                           "\x1b[1;37;41m",
                                           "\x1b[2J",
                                           "\r\n",
                                           "\n",
                                           "\r",
                                           "\t",
                                           "\b",
                                           " ",
                                           "  ",
                                           "\xFF",
                                           "\x00",
                                           "&",
                                           "<",
                                           ">",
                                           "\x7F",
                                           "\xC4",
                                           "\x01",
                                           "abcdefghijklmnop",
                                           "ABCDEFGH",
                                           "\x1b[",
                                           "\x1b"};
  for (int stream = 0; stream < 200; ++stream) {
    std::string bytes;
    for (int n = 0; n < 400; ++n) bytes += pieces[random() % pieces.size()];
    streams.push_back(bytes);
  }
  for (std::size_t i = 0; i < streams.size(); ++i) {
    // The title line first, so that every row is written as it is made.
    const std::string ansi = "\r\n                 Panterrestria\r\n" + streams[i];
    ASSERT_EQ(PreOf(PageOf(ansi)), PlainRowsMarkup(ShownByTerminal(ansi))) << "stream " << i;
  }
}

}  // namespace
}  // namespace dyelist
