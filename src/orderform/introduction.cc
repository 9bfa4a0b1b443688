#include "orderform/introduction.hh"

#include <array>
#include <string_view>

#include "console/console.hh"
#include "console/draw_steps.hh"
#include "orderform/glyph_text.hh"

namespace dyelist {
namespace {

// ZEPHRA in letters eight half-blocks high: four rows of 54 cells, columns 19-72.
constexpr std::array<std::string_view, 4> kNameRows = {
    " ▀▀▀▀▀███ ███▀▀▀▀▀ ███▀▀██▄ ███  ███ ███▀▀██▄  ▄████▄ ",
    "    ▄██▀  ███▄▄▄   ███▄▄██▀ ███▄▄███ ███▄▄██▀ ███  ███",
    "  ▄██▀    ███      ███      ███▀▀███ ███ ▀██▄ ███▀▀███",
    " ███▄▄▄▄▄ ███▄▄▄▄▄ ███      ███  ███ ███  ███ ███  ███",
};

constexpr unsigned char kDoubleLine = 205;
constexpr unsigned char kHorizontal = 196;
constexpr unsigned char kLeftTriangle = 17;

std::string NameRow(std::size_t row) {
  return Cp437(kNameRows[row]);
}

}  // namespace

std::string ShowIntroduction(Console& con) {
  con.ClearScreen();
  con.SetColour(15, 0);
  con.ClearScreen();
  // Rows 1-11: the line picture on the left, name, slogan and title on the right.
  Draw(con, {
                {15, 0, kKeep, kKeep, Cp437(" ┌───────────────┐"), false},
                {12, 0, kKeep, kKeep, NameRow(0), false},
                {9, 0, kKeep, kKeep, " (tm)"},
                {15, 0, kKeep, kKeep, Cp437(" │"), false},
                {4, kKeep, kKeep, kKeep, Cp437(" █████"), false},
                {15, kKeep, kKeep, kKeep, Cp437("         │"), false},
                {12, 0, kKeep, kKeep, NameRow(1)},
                {15, 0, kKeep, kKeep, Cp437(" │               │"), false},
                {12, 0, kKeep, kKeep, NameRow(2)},
                {15, 0, kKeep, kKeep, Cp437(" │       O       │"), false},
                {12, 0, kKeep, kKeep, NameRow(3)},
                {15, 0, kKeep, kKeep, Cp437(" │       ║ ┌───┬─┴──┬──┐")},
                {15, 0, kKeep, kKeep, Cp437(" │       ║ │   │    │  │"), false},
                {14, 0, kKeep, kKeep, "      QUALITY SOFTWARE AT SHAREWARE PRICES "},
                {15, 0, kKeep, kKeep, Cp437(" └───────╨─┤   └────┘  │"), false},
                {10, 0, kKeep, kKeep, "      " + Repeat(36, kHorizontal)},
                {15, 0, kKeep, kKeep, Cp437("           │           │")},
                {15, 0, kKeep, kKeep, Cp437("           │"), false},
                {1, kKeep, kKeep, kKeep, Cp437(" █████████"), false},
                {15, kKeep, kKeep, kKeep, Cp437(" │"), false},
                {11, 0, kKeep, kKeep, "                PROUDLY PRESENTS"},
                {15, 0, kKeep, kKeep, Cp437("           │"), false},
                {1, kKeep, kKeep, kKeep, Cp437(" █████████"), false},
                {15, kKeep, kKeep, kKeep, Cp437(" │")},
                {15, 0, kKeep, kKeep, Cp437("           └───────────┘"), false},
                {3, 0, kKeep, kKeep, "             -=*(INCLUSION FORM)*=-"},
            });
  // Row 12: the rule, drawn one character at a time.
  con.SetColour(13, 0);
  for (int i = 0; i < 79; ++i) con.Put(Char(kDoubleLine));
  Draw(con, {
                {13, 0, kKeep, kKeep, ""},
                {13, 0, kKeep, kKeep, ""},
                {7, kKeep, kKeep, kKeep,
                 "     This program will create a completed form for Wildcat! SysOps who wish to"},
                {7, kKeep, kKeep, kKeep,
                 "to have their Wildcat! BBS included in the Panterrestria Wildcat! Directory."},
                {7, kKeep, kKeep, kKeep, ""},
                {7, kKeep, kKeep, kKeep,
                 "Please answer all questions completely. For an attractive display, please stay"},
                {7, kKeep, kKeep, kKeep, "within the established margins."},
                {7, kKeep, kKeep, kKeep, ""},
                {7, kKeep, kKeep, kKeep, ""},
                {7, kKeep, kKeep, kKeep,
                 "     Mail this form so that it reaches us by the 25th of this month."},
                {7, kKeep, kKeep, kKeep, ""},
                // The key bar on row 23; the "O" of <F1O> is the letter.
                {14, 4, kKeep, kKeep, "_______________TO QUIT PRESS", false},
                {15, kKeep, kKeep, kKeep, " <F1O>", false},
                {14, kKeep, kKeep, kKeep, "_____TO CONTINUE PRESS", false},
                {15, kKeep, kKeep, kKeep, " <", false},
                {15, kKeep, kKeep, kKeep, Char(kLeftTriangle), false},
                {15, kKeep, kKeep, kKeep, Cp437("──┘>"), false},
                {14, kKeep, kKeep, kKeep, Repeat(16, '_')},
            });
  // The answer is typed over the key bar.
  con.SetColour(14, 4);
  con.MoveCursor(23, 5);
  return con.ReadItem("");
}

}  // namespace dyelist
