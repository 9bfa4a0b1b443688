/*
 * Paints the title screen in layers, later pieces covering parts of earlier ones, so the order of
 * the calls counts. DrawTitleScreen starts with the version bar and the block field, whose line
 * ends scroll the screen, and only then draws what must stay on its row: the header, the window
 * with its shadow and the texts. ClearWorkArea blanks the inside of that window and leaves its
 * frame alone.
 */
#include "shell/title_screen.hh"

#include "console/console.hh"
#include "console/draw_steps.hh"
#include "console/glyphs.hh"
#include "program/publisher.hh"
#include "program/version.hh"

namespace dyelist {
namespace {

using glyph::kBlank;
using glyph::kFullBlock;
constexpr unsigned char kUpperHalf = glyph::kUpperHalfBlock;
constexpr unsigned char kLowerHalf = glyph::kLowerHalfBlock;
constexpr unsigned char kWave = glyph::kAlmostEqual;

}  // namespace

void DrawTitleScreen(Console& con) {
  con.SetColour(7, 9);
  con.ClearScreen();
  // The version bar on row 25; each line end there scrolls the still blank rows 1-24.
  Draw(con,
       {
           {.fg = 9, .bg = 1, .row = 25, .col = 1, .text = Repeat(32, kWave) + Char(kFullBlock)},
           {.fg = 0, .bg = 1, .row = 25, .col = 34, .text = std::string(kVersionBar)},
           {.fg = 9, .bg = 1, .row = 25, .col = 48, .text = Char(kFullBlock) + Repeat(32, kWave)},
       });
  // The block field: the line end after row 24 scrolls it up, leaving row 24 a black band.
  con.SetColour(9, 0);
  for (int row = 1; row <= 24; ++row)
    Draw(con, {.row = row, .col = 1, .text = Repeat(80, kFullBlock)});
  // Row 1 is blanked before its pieces go on: wave and block fill columns 1-34, the name 36-43,
  // block and wave 45-80, so columns 35 and 44 stay blank.
  Draw(con,
       {
           {.fg = 9, .bg = 0, .row = 2, .col = 1, .text = Repeat(80, kBlank)},
           {.fg = 15, .bg = 1, .row = 1, .col = 1, .text = Repeat(80, kBlank)},
           {.fg = 15, .bg = 1, .row = 1, .col = 36, .text = "DYELIST!"},
           {.fg = 9, .bg = 1, .row = 1, .col = 1, .text = Repeat(33, kWave) + Char(kFullBlock)},
           {.fg = 9, .bg = 1, .row = 1, .col = 45, .text = Char(kFullBlock) + Repeat(35, kWave)},
           {.fg = 15,
            .bg = 1,
            .row = 6,
            .col = 10,
            .text = Char(kFullBlock) + Repeat(58, kUpperHalf) + Char(kFullBlock)},
       });
  // The window's sides with the shadow to their right; the bottom edge then overwrites row 20.
  const std::string side = Char(kFullBlock) + Repeat(58, kBlank) + Char(kFullBlock);
  // A side is 1 + 58 + 1 = 60 cells, columns 10-69. Without a line end the cursor stays right
  // behind it, so the shadow, which gives no position of its own, falls on columns 70-71.
  for (int row = 7; row <= 20; ++row) {
    Draw(con, {{.fg = 15, .bg = 1, .row = row, .col = 10, .text = side, .line_end = false},
               {.fg = 8, .bg = 8, .text = Repeat(2, kFullBlock)}});
  }
  Draw(
      con,
      {
          {.fg = 15,
           .bg = 1,
           .row = 20,
           .col = 10,
           .text = Char(kFullBlock) + Repeat(58, kLowerHalf) + Char(kFullBlock),
           .line_end = false},
          {.fg = 8, .bg = 8, .text = Repeat(2, kFullBlock)},
          {.fg = 8, .bg = 8, .row = 21, .col = 12, .text = Repeat(60, kFullBlock)},
          {.fg = 8, .bg = 0, .row = 2, .col = 2, .text = std::string(publisher::kNotice)},
          {.fg = 15, .bg = 1, .row = 7, .col = 21, .text = "FRONT END FOR BBS DIRECTORY COLORIZER"},
          {.fg = 15,
           .bg = 1,
           .row = 19,
           .col = 16,
           .text = "Panterrestria Wildcat! Bulletin Board Directory"},
          {.fg = 11, .bg = 1, .row = 17, .col = 58, .text = "<F10>=Quit"},
      });
}

// Keeps the heading on row 7 and the directory's name on row 19, but wipes the F10 hint on row 17.
void ClearWorkArea(Console& con) {
  con.SetColour(7, 1);
  for (int row = 8; row <= 18; ++row)
    Draw(con, {.row = row, .col = 11, .text = Repeat(58, kBlank)});
}

}  // namespace dyelist
