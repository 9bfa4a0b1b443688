// The README's pictures: how a screen becomes SVG, how the colour file is shown in a terminal,
// and that the committed pictures still show what the program shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "screen_pictures.hh"
#include "screen_svg.hh"
#include "support/temp_dir.hh"

namespace dyelist::e2e {
namespace {

// The placed elements (those with an x) of a kind, one element per line.
std::vector<std::string> Elements(const std::string& svg, const std::string& element) {
  std::vector<std::string> found;
  std::istringstream lines(svg);
  for (std::string line; std::getline(lines, line);) {
    // The element has to open its line with x as its first attribute, which leaves out the
    // background, written as a rect that starts with its width.
    if (line.rfind("<" + element + " x=", 0) == 0) found.push_back(line);
  }
  return found;
}

// The whole line expected for a run of glyphs. Lines are compared as strings, so the order of the
// attributes counts, and `glyphs` has to be escaped already.
std::string Text(int x, int y, const char* fill, int length, const std::string& glyphs) {
  return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" fill=\"" + fill +
         "\" textLength=\"" + std::to_string(length) +
         "\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\">" + glyphs + "</text>";
}

std::string Rect(int x, int y, int width, int height, const char* fill) {
  return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" + fill +
         "\"/>";
}

// A picture of one row per text, every cell `foreground` on `background`.
ScreenPicture PictureOfRows(const std::vector<std::string>& rows, int foreground, int background) {
  // The first row sets the width: `rows` must not be empty, and a shorter row after it would be
  // read past its end.
  ScreenPicture p(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
  for (int r = 1; r <= p.rows; ++r) {
    for (int c = 1; c <= p.columns; ++c) {
      p.At(r, c) = {static_cast<std::uint8_t>(
                        rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]),
                    foreground, background};
    }
  }
  return p;
}

// A cell is 10 wide and 20 high, with the baseline 16 below the top of its row. The run from
// column 3 of row 1 therefore stands at x 20, y 16, and its six cells, the inner blank among them,
// make a length of 60. Bytes 0 and 255 draw nothing, like the blanks at a run's ends.
TEST(ScreenSvg, GlyphsRunByColourWithBlanksJoiningAndEscaped) {
  // The literal is split after \xFF because D is a hexadecimal digit and would join the escape.
  // The second row states its length, 12, as its zero byte would otherwise end it.
  ScreenPicture p = PictureOfRows({"  A<B C&\xFF"
                                   "D  ",
                                   std::string("\xC9\xCD\x00\xFF  \x82     ", 12)},
                                  15, 1);
  p.At(1, 10).foreground = 12;  // D
  p.At(2, 7).foreground = 10;   // é
  const std::string svg = Svg(p, "Fish & <chips>");
  EXPECT_NE(svg.find("<title>Fish &amp; &lt;chips&gt;</title>"), std::string::npos);
  const std::vector<std::string> expected = {
      Text(20, 16, "#FFFFFF", 60, "A&lt;B C&amp;"),
      Text(90, 16, "#FF5555", 10, "D"),
      Text(0, 36, "#FFFFFF", 20, "\u2554\u2550"),
      Text(60, 36, "#55FF55", 10, "\u00E9"),
  };
  EXPECT_EQ(Elements(svg, "text"), expected) << svg;
  // One background for the whole screen and nothing else.
  EXPECT_EQ(Elements(svg, "rect"), std::vector<std::string>{}) << svg;
  EXPECT_NE(svg.find("<rect width=\"120\" height=\"40\" fill=\"#0000AA\"/>"), std::string::npos);
}

TEST(ScreenSvg, BackgroundRunsAndBlocksAsRectangles) {
  // Row 1: full blocks in yellow on blue are yellow background; row 2: runs of red background,
  // upper half blocks merged into one bar, left half blocks each on their own.
  ScreenPicture p = PictureOfRows({"\xDB\xDB  \xDB ", "  \xDF\xDF\xDD\xDD"}, 14, 1);
  // Three cells turn red and three are yellow by their full blocks, which leaves blue with six of
  // the twelve.
  p.At(2, 1).background = 4;
  p.At(2, 2).background = 4;
  p.At(2, 6).background = 4;
  const std::string svg = Svg(p, "blocks");
  // The backgrounds of row 2 come before its half blocks, since a later rectangle covers an
  // earlier one: the left half in column 6 needs the red cell at x 50 beneath it.
  const std::vector<std::string> expected = {
      Rect(0, 0, 20, 20, "#FFFF55"),   Rect(40, 0, 10, 20, "#FFFF55"),
      Rect(0, 20, 20, 20, "#AA0000"),  Rect(50, 20, 10, 20, "#AA0000"),
      Rect(20, 20, 20, 10, "#FFFF55"), Rect(40, 20, 5, 20, "#FFFF55"),
      Rect(50, 20, 5, 20, "#FFFF55"),
  };
  EXPECT_EQ(Elements(svg, "rect"), expected) << svg;
  EXPECT_EQ(Elements(svg, "text"), std::vector<std::string>{}) << svg;
  // The commonest background, blue, is painted first.
  EXPECT_NE(svg.find("<rect width=\"60\" height=\"40\" fill=\"#0000AA\"/>"), std::string::npos);
}

TEST(ScreenSvg, CursorShapes) {
  struct Case {
    int shape;
    std::vector<std::string> rects;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {2, {Rect(10, 17, 10, 2, "#AAAAAA")}, {Text(0, 16, "#AAAAAA", 30, "abc")}},
      {3, {Rect(10, 0, 2, 20, "#AAAAAA")}, {Text(0, 16, "#AAAAAA", 30, "abc")}},
      // A block shows its cell reversed.
      {1,
       {Rect(10, 0, 10, 20, "#AAAAAA")},
       {Text(0, 16, "#AAAAAA", 10, "a"), Text(10, 16, "#000000", 10, "b"),
        Text(20, 16, "#AAAAAA", 10, "c")}},
  };
  for (const Case& c : cases) {
    ScreenPicture p = PictureOfRows({"abc"}, 7, 0);
    p.cursor = PictureCursor{1, 2, c.shape};
    const std::string svg = Svg(p, "cursor");
    EXPECT_EQ(Elements(svg, "rect"), c.rects) << "shape " << c.shape << "\n" << svg;
    EXPECT_EQ(Elements(svg, "text"), c.texts) << "shape " << c.shape << "\n" << svg;
  }
}

TEST(ScreenSvg, ColoursAsTheTerminalShowsThem) {
  VirtualTerminal t(2, 4);
  // Default colours, then yellow on blue in direct colour, blinking, then bright by bold.
  t.Feed("a\x1b[38;2;255;255;85;48;2;0;0;170;5m\xC3\xA9\x1b[0;1;31;42mb");
  ScreenPicture p = PictureOf(t, true);
  EXPECT_EQ(p.At(1, 1), (PictureCell{'a', 7, 0}));
  // Direct colours come back as palette numbers, 255;255;85 as 14 and 0;0;170 as 1, and the two
  // UTF-8 bytes of é as 130, its place in code page 437.
  EXPECT_EQ(p.At(1, 2), (PictureCell{130, 14, 1}));
  // Escape sequences count red as 1, the palette as 4; bold adds 8, which makes 12. Green is 2 in
  // both.
  EXPECT_EQ(p.At(1, 3), (PictureCell{'b', 12, 2}));
  EXPECT_EQ(p.At(2, 4), (PictureCell{' ', 7, 0}));
  // ASSERT, because the next lines look inside the cursor.
  ASSERT_TRUE(p.cursor);
  EXPECT_EQ(p.cursor->row, 1);
  EXPECT_EQ(p.cursor->column, 4);
  EXPECT_FALSE(PictureOf(t, false).cursor);
  // A cursor the program has hidden is left out even when the picture asks for one.
  t.Feed("\x1b[?25l");
  EXPECT_FALSE(PictureOf(t, true).cursor);
}

TEST(ColourFileInATerminal, GlyphsConvertedEscapesAndLineEndsKept) {
  struct Case {
    const char* name;
    std::string file;
    std::string shown;
  };
  // An escape byte is kept where a [ follows; before the 7 it is shown as the glyph of byte 27, a
  // left arrow. A sequence cut off by the end of the file passes unchanged.
  const Case cases[] = {
      {"glyphs", "Caf\x82 \xCD\xB0", "Caf\u00E9 \u2550\u2591"},
      {"sequences", "\x1b[2J\x1b[1;33;40mA\x1b[0;36m\xDB\r\n",
       "\x1b[2J\x1b[1;33;40mA\x1b[0;36m\u2588\r\n"},
      {"other controls are glyphs",
       std::string("\x1b"
                   "7\x07\x1a",
                   4),
       "\u2190"
       "7\u2022\u2192"},
      {"cut short", "x\x1b[1;3", "x\x1b[1;3"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalBytes(c.file), c.shown) << c.name;
}

TEST(ColourFileInATerminal, FirstLinesWithoutTheLastLineEnd) {
  struct Case {
    std::string text;
    int count;
    std::string first;
  };
  // Two empty lines leave one line end: the first line's stays as the separator and the second's
  // is dropped. A count beyond the text gives all of it.
  const Case cases[] = {
      {"a\r\nb\r\nc\r\n", 2, "a\r\nb"}, {"a\nb\nc\n", 1, "a"},    {"a\r\nb", 5, "a\r\nb"},
      {"a\r\nb\r\n", 2, "a\r\nb"},      {"\r\n\r\nx", 2, "\r\n"}, {"a\r\n", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstLines(c.text, c.count), c.first) << c.count << " of " << c.text;
  }
}

std::set<std::string> SvgNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  // With the error code, a folder that cannot be opened gives an empty set instead of an
  // exception, and the test then names each picture as missing.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".svg") names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(Pictures, CommittedPicturesShowTheProgramAsItIs) {
  const std::string remedy =
      "; the screens have changed: run scripts/make-pictures.sh and commit docs/pictures/";
  ::dyelist::testing::TempDir made;
  try {
    WritePictures(TakePictures(DYELIST_SAMPLE_DIRECTORY), made.path());
  } catch (const std::exception& e) {
    FAIL() << "the pictures could not be taken: " << e.what();
  }
  const std::filesystem::path committed = DYELIST_PICTURES_DIRECTORY;
  const std::set<std::string> made_names = SvgNames(made.path());
  const std::set<std::string> committed_names = SvgNames(committed);
  // Going through the names of both sides finds a picture that only one of them has, each case
  // with its own message.
  std::set<std::string> all = made_names;
  all.insert(committed_names.begin(), committed_names.end());
  for (const std::string& name : all) {
    if (committed_names.count(name) == 0) {
      ADD_FAILURE() << "docs/pictures/" << name << " is missing" << remedy;
    } else if (made_names.count(name) == 0) {
      ADD_FAILURE() << "docs/pictures/" << name << " is no longer made" << remedy;
    } else if (::dyelist::testing::ReadFileBytes(committed / name) != made.Read(name)) {
      ADD_FAILURE() << "docs/pictures/" << name << " differs from what the program shows now"
                    << remedy;
    }
  }
  // Two empty folders would pass the loop without a single comparison.
  EXPECT_FALSE(made_names.empty());
}

}  // namespace
}  // namespace dyelist::e2e
