/*
 * Feeds byte streams to the terminal and compares the rows of cells it hands on with rows written
 * out by hand. Most cases go through ShownByTerminal in one piece and are reduced to text and
 * foreground digits. The random streams and the last test drive an AnsiTerminal directly with a
 * RowCollector, because they depend on how the bytes are split and on when Finish is called.
 * Backgrounds have a test of their own, since the reduced form leaves them out.
 */
#include "colouriser/ansi_terminal.hh"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "shown_rows.hh"

namespace dyelist {
namespace {

using testing::ColoursOf;
using testing::Rows;
using testing::ShownByTerminal;
using testing::TextOf;

// A row as its text (code page 437) and its foregrounds, one hex digit a cell.
struct RowIs {
  std::string text;
  // Has one digit for each character of `text`: bright yellow Y then bright cyan C is "YC" with
  // "EB". Blank cells count too, so a row with passed-over columns needs digits for them.
  std::string colours;
  friend bool operator==(const RowIs&, const RowIs&) = default;
};

// Backgrounds are dropped here, so a case built on this cannot notice a wrong one.
std::vector<RowIs> Shown(std::string_view bytes) {
  std::vector<RowIs> rows;
  for (const auto& row : ShownByTerminal(bytes)) rows.push_back({TextOf(row), ColoursOf(row)});
  return rows;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RowIs.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const RowIs& row, std::ostream* os) {
  *os << "{\"" << row.text << "\", \"" << row.colours << "\"}";
}

const std::string k80(80, 'x');

// Colours are the PC's numbers: ANSI 33 is 6, and bold adds 8, which gives E. For tabs,
// "A\tB\t\tC" puts A in column 1, B in 9 and C in 25, hence 25 cells. In the case of many
// parameters, the 32 is the seventeenth and is dropped, so A is bold light grey, F, and not bright
// green; for B the 31 is the sixteenth and still counts, giving C.
TEST(AnsiTerminal, ShowsTextAndColoursAsAPcDoes) {
  const struct {
    const char* name;
    // A std::string and not a C string, because one case holds a zero byte and gives its length
    // explicitly.
    std::string bytes;
    std::vector<RowIs> rows;
  } cases[] = {
      {"light grey at the start", "AB\r\nC\r\n", {{"AB", "77"}, {"C", "7"}}},
      {"bold makes the foreground bright and lasts until 0",
       "\x1b[1;33mY\x1b[36mC\x1b[0;36mc\x1b[31mr\x1b[0;37mw",
       {{"YCcrw", "EB347"}}},
      {"the ANSI order of colours is not the PC's",
       "\x1b[30m0\x1b[31m1\x1b[32m2\x1b[33m3\x1b[34m4\x1b[35m5\x1b[36m6\x1b[37m7",
       {{"01234567", "04261537"}}},
      {"no parameter is 0", "\x1b[1;32mA\x1b[mB", {{"AB", "A7"}}},
      {"unknown colour values are ignored", "\x1b[5;4;32;99mA", {{"A", "2"}}},
      {"a sequence in pieces", std::string("\x1b[1;3") + "2mG", {{"G", "A"}}},
      {"the header line: a cleared screen leaves the first row blank",
       "\x1b[2J\x1b[1;33;40m\r\nTITLE\r\n",
       {{"", ""}, {"TITLE", "EEEEE"}}},
      {"rows before a clear stay in the scroll",
       "AB\x1b[2J"
       "C",
       {{"AB", "77"}, {"C", "7"}}},
      {"other sequences are read and ignored", "\x1b[5;10HA\x1b[?25lB\x1b[KC", {{"ABC", "777"}}},
      {"ESC without a bracket shows its glyph",
       "\x1b"
       "A",
       {{"\x1b"
         "A",
         "77"}}},
      {"a control code ends a sequence and counts", "\x1b[3\r\nA", {{"", ""}, {"A", "7"}}},
      {"a tab goes to the next multiple of eight",
       "A\tB\t\tC",
       {{"A       B               C", std::string(25, '7')}}},
      {"a tab at column 9 goes to 17",
       "12345678\tX",
       {{"12345678        X", std::string(17, '7')}}},
      {"a tab near the end fills the row",
       std::string(78, 'x') + "\tY",
       {{std::string(78, 'x') + "  ", std::string(80, '7')}, {"Y", "7"}}},
      {"80 characters and a line end take one row",
       k80 + "\r\nB",
       {{k80, std::string(80, '7')}, {"B", "7"}}},
      {"the 81st character starts the next row",
       k80 + "yz\r\n",
       {{k80, std::string(80, '7')}, {"yz", "77"}}},
      {"a bare line feed keeps the column", "AB\nC\r\n", {{"AB", "77"}, {"  C", "777"}}},
      {"a return goes back over the row", "ABC\rX\r\n", {{"XBC", "777"}}},
      {"a glyph in another colour over the row leaves the rest",
       "ABCDEFGHIJKL\r\x1b[31mx\r\n",
       {{"xBCDEFGHIJKL", "477777777777"}}},
      {"a glyph over the row leaves the rest, with more bytes to come",
       "ABCDEFGHIJKLMNOPQRST\rx\r\n0123456789abcdef",
       {{"xBCDEFGHIJKLMNOPQRST", std::string(20, '7')},
        {"0123456789abcdef", std::string(16, '7')}}},
      {"backspaces and a glyph in another colour",
       "ABCDEFGHIJ\b\b\b\x1b[32mx\r\n",
       {{"ABCDEFGxIJ", "7777777277"}}},
      {"backspace moves back, never past column 1", "\bAB\bX\b\b\bY", {{"YX", "77"}}},
      {"the bell shows nothing", "A\aB", {{"AB", "77"}}},
      {"other control codes show their glyphs",
       std::string("\x01\x1a\x7f\x00\xff", 5),
       {{std::string("\x01\x1a\x7f\x00\xff", 5), "77777"}}},
      {"a huge parameter", "\x1b[99999999999999999999;1mA", {{"A", "F"}}},
      {"parameters past the sixteenth are dropped",
       "\x1b[1;31;0;0;0;0;0;0;0;0;0;0;0;0;0;1;32mA\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;1;31mB",
       {{"AB", "FC"}}},
      {"nothing written, no row", "\x1b[1m", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Shown(c.bytes), c.rows) << c.name;
  }
}

// Runs of glyphs are written in whole moves where the bytes allow: fed in one piece, a stream
// shows what it shows fed a byte at a time, where every run is one glyph.
TEST(AnsiTerminal, WholeStreamsShowWhatTheirBytesOneByOneShow) {
  // The fixed seed gives the same streams on each run, so a stream number in a failure can be
  // reproduced.
  std::mt19937 random(24);
  // The bare ESC and the unfinished ESC [ run into whatever piece follows, so digits may become
  // parameters and letters may end a sequence.
  const std::vector<std::string> pieces = {"\x1b[0m",
                                           "\x1b[1m",
                                           "\x1b[32m",
                                           "\x1b[45m",
                                           "\x1b[2J",
                                           "\r\n",
                                           "\n",
                                           "\r",
                                           "\t",
                                           "\b",
                                           "\b\b\b",
                                           " ",
                                           "\xFF",
                                           "\x1b",
                                           "\x1b[",
                                           "x",
                                           "0123456789abcdefghijklmnopqrstuv"};
  for (int stream = 0; stream < 300; ++stream) {
    std::string bytes;
    for (int n = 0; n < 200; ++n) bytes += pieces[random() % pieces.size()];
    testing::RowCollector collector;
    AnsiTerminal terminal(collector);
    // Each view covers one byte that lives only for this pass of the loop. A sequence such as ESC
    // [ 3 2 m is spread over five calls, so its state has to survive between them.
    for (const char c : bytes) terminal.Feed(std::string_view(&c, 1));
    terminal.Finish();
    ASSERT_EQ(ShownByTerminal(bytes), collector.rows) << "stream " << stream;
  }
}

// A cell is code, foreground, background. ANSI background 4 is the PC's 1, and 1;47 gives 15 on 7.
// The bare line feed after C leaves the cursor in column 4, so D has three blanks before it.
TEST(AnsiTerminal, BackgroundsAndBlankColumns) {
  const Rows rows = ShownByTerminal("\x1b[44mA\x1b[0mB\x1b[1;47mC\nD");
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0], (testing::Row{{'A', 7, 1}, {'B', 7, 0}, {'C', 15, 7}}));
  // The staircase's passed-over columns are blank on black, whatever the pen.
  EXPECT_EQ(rows[1], (testing::Row{{' ', 7, 0}, {' ', 7, 0}, {' ', 7, 0}, {'D', 15, 7}}));
}

TEST(AnsiTerminal, FinishHandsOnTheLastRowOnceAndTheTerminalGoesOn) {
  testing::RowCollector collector;
  AnsiTerminal terminal(collector);
  terminal.Feed("AB");
  // Columns count from 1 and name the place of the next glyph: after two glyphs it is 3.
  EXPECT_EQ(terminal.Column(), 3);
  EXPECT_TRUE(collector.rows.empty());
  terminal.Finish();
  // A second call with nothing written in between must not hand on another row.
  terminal.Finish();
  ASSERT_EQ(collector.rows.size(), 1U);
  terminal.Feed("C");
  terminal.Finish();
  ASSERT_EQ(collector.rows.size(), 2U);
  EXPECT_EQ(TextOf(collector.rows[1]), "C");
  terminal.Feed(k80);
  // A full row leaves the column at 81 and does not wrap yet. The wrap waits for the next glyph,
  // which is why 80 characters and a line end take one row.
  EXPECT_EQ(terminal.Column(), 81);
}

}  // namespace
}  // namespace dyelist
