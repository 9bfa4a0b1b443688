/*
 * Paints the opening screen from top to bottom and returns what the operator types at its foot.
 * Rows 1 to 22 are placed only by the line ends of the steps, while the answer's position is given
 * as an absolute row and column. The number of line-ending steps therefore has to stay in keeping
 * with that position. The answer is not judged here: StartOrderForm tests it for quitting.
 */
#include "orderform/introduction.hh"

#include <array>
#include <string_view>

#include "console/console.hh"
#include "console/draw_steps.hh"
#include "console/glyphs.hh"

namespace dyelist {
namespace {

// ZEPHRA in letters eight half-blocks high: four rows of 54 cells, columns 19-72.
constexpr std::array<GlyphText, 4> kNameRows = {
    " ▀▀▀▀▀███ ███▀▀▀▀▀ ███▀▀██▄ ███  ███ ███▀▀██▄  ▄████▄ "_cp437,
    "    ▄██▀  ███▄▄▄   ███▄▄██▀ ███▄▄███ ███▄▄██▀ ███  ███"_cp437,
    "  ▄██▀    ███      ███      ███▀▀███ ███ ▀██▄ ███▀▀███"_cp437,
    " ███▄▄▄▄▄ ███▄▄▄▄▄ ███      ███  ███ ███  ███ ███  ███"_cp437,
};

// Takes a row from 0 to 3; the array's operator[] does not check the index.
std::string NameRow(std::size_t row) {
  return kNameRows[row];
}

}  // namespace

std::string ShowIntroduction(Console& con) {
  con.ClearScreen();
  // Set between the two clears so that the second one runs with the new colours in force.
  con.SetColour(15, 0);
  con.ClearScreen();
  // Rows 1-11: the line picture on the left, name, slogan and title on the right.
  Draw(con, {
                {.fg = 15, .bg = 0, .text = " ┌───────────────┐"_cp437, .line_end = false},
                {.fg = 12, .bg = 0, .text = NameRow(0), .line_end = false},
                {.fg = 9, .bg = 0, .text = " (tm)"},
                {.fg = 15, .bg = 0, .text = " │"_cp437, .line_end = false},
                {.fg = 4, .text = " █████"_cp437, .line_end = false},
                {.fg = 15, .text = "         │"_cp437, .line_end = false},
                {.fg = 12, .bg = 0, .text = NameRow(1)},
                {.fg = 15, .bg = 0, .text = " │               │"_cp437, .line_end = false},
                {.fg = 12, .bg = 0, .text = NameRow(2)},
                {.fg = 15, .bg = 0, .text = " │       O       │"_cp437, .line_end = false},
                {.fg = 12, .bg = 0, .text = NameRow(3)},
                {.fg = 15, .bg = 0, .text = " │       ║ ┌───┬─┴──┬──┐"_cp437},
                {.fg = 15, .bg = 0, .text = " │       ║ │   │    │  │"_cp437, .line_end = false},
                {.fg = 14, .bg = 0, .text = "      QUALITY SOFTWARE AT SHAREWARE PRICES "},
                {.fg = 15, .bg = 0, .text = " └───────╨─┤   └────┘  │"_cp437, .line_end = false},
                {.fg = 10, .bg = 0, .text = "      " + Repeat(36, glyph::kHorizontal)},
                {.fg = 15, .bg = 0, .text = "           │           │"_cp437},
                {.fg = 15, .bg = 0, .text = "           │"_cp437, .line_end = false},
                {.fg = 1, .text = " █████████"_cp437, .line_end = false},
                {.fg = 15, .text = " │"_cp437, .line_end = false},
                {.fg = 11, .bg = 0, .text = "                PROUDLY PRESENTS"},
                {.fg = 15, .bg = 0, .text = "           │"_cp437, .line_end = false},
                {.fg = 1, .text = " █████████"_cp437, .line_end = false},
                {.fg = 15, .text = " │"_cp437},
                {.fg = 15, .bg = 0, .text = "           └───────────┘"_cp437, .line_end = false},
                {.fg = 3, .bg = 0, .text = "             -=*(INCLUSION FORM)*=-"},
            });
  // Row 12: the rule, drawn one character at a time.
  con.SetColour(13, 0);
  // The loop ends no line, so the cursor is still on row 12 after the 79th character.
  for (int i = 0; i < 79; ++i) con.Put(Char(glyph::kDoubleHorizontal));
  // The first empty step only ends row 12 and the second leaves row 13 blank, so the text starts
  // on row 14 and the key bar lands on row 23. Adding or removing a line here moves the bar away
  // from the row where the answer is typed. The pieces of the bar are 28, 6, 22, 2, 1, 4 and 16
  // cells wide, 79 in all, as wide as the rule above.
  Draw(
      con,
      {
          {.fg = 13, .bg = 0, .text = ""},
          {.fg = 13, .bg = 0, .text = ""},
          {.fg = 7,
           .text =
               "     This program will create a completed form for Wildcat! SysOps who wish to"},
          {.fg = 7,
           .text = "to have their Wildcat! BBS included in the Panterrestria Wildcat! Directory."},
          {.fg = 7, .text = ""},
          {.fg = 7,
           .text =
               "Please answer all questions completely. For an attractive display, please stay"},
          {.fg = 7, .text = "within the established margins."},
          {.fg = 7, .text = ""},
          {.fg = 7, .text = ""},
          {.fg = 7, .text = "     Mail this form so that it reaches us by the 25th of this month."},
          {.fg = 7, .text = ""},
          // The key bar on row 23; the "O" of <F1O> is the letter.
          {.fg = 14, .bg = 4, .text = "_______________TO QUIT PRESS", .line_end = false},
          {.fg = 15, .text = " <F1O>", .line_end = false},
          {.fg = 14, .text = "_____TO CONTINUE PRESS", .line_end = false},
          {.fg = 15, .text = " <", .line_end = false},
          {.fg = 15, .text = Char(glyph::kLeftTriangle), .line_end = false},
          {.fg = 15, .text = "──┘>"_cp437, .line_end = false},
          {.fg = 14, .text = Repeat(16, '_')},
      });
  // The answer is typed over the key bar.
  con.SetColour(14, 4);
  // Column 5 lies within the 15 underscores that open the bar, so an answer of up to 11 characters
  // leaves the words after them readable. Colours 14 on 4 are those of the bar, so the typed text
  // blends in with it.
  con.MoveCursor(23, 5);
  // The text is handed back as read, without a check; an answer that is not a quit item lets the
  // caller go on to the form.
  return con.ReadItem("");
}

}  // namespace dyelist
