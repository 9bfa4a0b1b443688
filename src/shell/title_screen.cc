#include "shell/title_screen.hh"

#include "console/console.hh"
#include "console/draw_steps.hh"
#include "program/publisher.hh"

namespace dyelist {
namespace {

constexpr unsigned char kFullBlock = 219;
constexpr unsigned char kUpperHalf = 223;
constexpr unsigned char kLowerHalf = 220;
constexpr unsigned char kWave = 247;
constexpr unsigned char kBlank = 255;

}  // namespace

void DrawTitleScreen(Console& con) {
  con.SetColour(7, 9);
  con.ClearScreen();
  // The version bar on row 25; each line end there scrolls the still blank rows 1-24.
  Draw(con, {
                {9, 1, 25, 1, Repeat(32, kWave) + Char(kFullBlock)},
                {0, 1, 25, 34, " Version 1.10 "},
                {9, 1, 25, 48, Char(kFullBlock) + Repeat(32, kWave)},
            });
  // The block field: the line end after row 24 scrolls it up, leaving row 24 a black band.
  con.SetColour(9, 0);
  for (int row = 1; row <= 24; ++row) Draw(con, {kKeep, kKeep, row, 1, Repeat(80, kFullBlock)});
  Draw(con, {
                {9, 0, 2, 1, Repeat(80, kBlank)},
                {15, 1, 1, 1, Repeat(80, kBlank)},
                {15, 1, 1, 36, "DYELIST!"},
                {9, 1, 1, 1, Repeat(33, kWave) + Char(kFullBlock)},
                {9, 1, 1, 45, Char(kFullBlock) + Repeat(35, kWave)},
                {15, 1, 6, 10, Char(kFullBlock) + Repeat(58, kUpperHalf) + Char(kFullBlock)},
            });
  // The window's sides with the shadow to their right; the bottom edge then overwrites row 20.
  const std::string side = Char(kFullBlock) + Repeat(58, kBlank) + Char(kFullBlock);
  for (int row = 7; row <= 20; ++row) {
    Draw(con, {{15, 1, row, 10, side, false}, {8, 8, kKeep, kKeep, Repeat(2, kFullBlock)}});
  }
  Draw(con,
       {
           {15, 1, 20, 10, Char(kFullBlock) + Repeat(58, kLowerHalf) + Char(kFullBlock), false},
           {8, 8, kKeep, kKeep, Repeat(2, kFullBlock)},
           {8, 8, 21, 12, Repeat(60, kFullBlock)},
           {8, 0, 2, 2, std::string(publisher::kNotice)},
           {15, 1, 7, 21, "FRONT END FOR BBS DIRECTORY COLORIZER"},
           {15, 1, 19, 16, "Panterrestria Wildcat! Bulletin Board Directory"},
           {11, 1, 17, 58, "<F10>=Quit"},
       });
}

void ClearWorkArea(Console& con) {
  con.SetColour(7, 1);
  for (int row = 8; row <= 18; ++row) Draw(con, {kKeep, kKeep, row, 11, Repeat(58, kBlank)});
}

}  // namespace dyelist
