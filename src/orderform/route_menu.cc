/*
 * Opens the order form: asks for the route, shows the introduction, plays the tune and passes
 * control to EnterForm. The choice is stored in program.route_choice, where PreviewListing later
 * reads it to pick printer or file and ShowThankYou to pick its text. It has to be stored before
 * the form starts, because no later step of the form asks for it.
 */
#include "orderform/route_menu.hh"

#include <string>

#include "console/draw_steps.hh"
#include "console/keys.hh"
#include "orderform/introduction.hh"
#include "orderform/order_tune.hh"
#include "program/publisher.hh"
#include "program/steps.hh"

namespace dyelist {

void ShowRouteMenu(Program& program) {
  Console& con = program.con;
  con.ClearScreen();
  con.SetColour(14, 0);
  con.ClearScreen();
  const std::string call_us = "         The first is to call the ZEPHRA MAIL ROOM BBS at " +
                              std::string(publisher::kBbsPhoneBracketed);
  // Everything follows from row 1 by line ends; one-number colours keep the black background.
  Draw(
      con,
      {
          {.fg = 14, .bg = 0, .text = ""},
          {.fg = 14,
           .bg = 0,
           .text = "         There are three ways to have your Wildcat! BBS included in the"},
          {.fg = 15, .text = "                 Panterrestria Wildcat! Bulletin Board Directory"},
          {.fg = 14, .text = call_us},
          {.fg = 14,
           .text = "    and fill out Questionnaire number 1. The others are: either 1 or 2 below."},
          {.fg = 14, .text = ""},
          {.fg = 14, .text = ""},
          {.fg = 15, .text = "         1", .line_end = false},
          {.fg = 10, .text = ") Create a printed form to mail to ZEPHRA ENTERPRISES."},
          {.fg = 10, .text = ""},
          {.fg = 10, .text = ""},
          {.fg = 15, .text = "         2", .line_end = false},
          {.fg = 10, .text = ") Create a file to upload to the ZEPHRA MAIL ROOM BBS."},
          {.fg = 10, .text = ""},
          {.fg = 10, .text = ""},
          {.fg = 14, .text = "                    Please select ", .line_end = false},
          {.fg = 15, .text = "1 ", .line_end = false},
          {.fg = 14, .text = "or ", .line_end = false},
          {.fg = 15, .text = "2", .line_end = false},
          {.fg = 11, .text = " [", .line_end = false},
          {.fg = 15, .text = "0", .line_end = false},
          {.fg = 11, .text = "] for neither."},
          {.fg = 13, .text = ""},
          {.fg = 13, .text = ""},
          {.fg = 13, .text = "                    Your choice please ->", .line_end = false},
      });
  // The last step above ends no line, so the answer is typed right after the arrow, in 15.
  con.SetColour(15);
  // Kept as typed and not checked against the menu. Only "0" is acted on in StartOrderForm; later
  // "1" leads to the printer and any other choice to the file.
  program.route_choice = con.ReadItem(" ");
}

Step StartOrderForm(Program& program, int) {
  Console& con = program.con;
  ShowRouteMenu(program);
  // Leaving here skips the introduction and the declined screen; the screen is only cleared and
  // put back to 7 on 0.
  if (program.route_choice == "0") {
    con.ClearScreen();
    con.SetColour(7, 0);
    con.ClearScreen();
    return Step::End(0);
  }
  // ShowIntroduction draws and waits before its answer is tested, so the tune below sounds only
  // once the operator has chosen to go on.
  if (IsQuitItem(ShowIntroduction(con))) return Step::To(ShowDeclined);
  con.PlayTune(kOrderTune);
  return Step::To(EnterForm);
}

}  // namespace dyelist
