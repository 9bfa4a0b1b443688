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
  Draw(con, {
                {14, 0, kKeep, kKeep, ""},
                {14, 0, kKeep, kKeep,
                 "         There are three ways to have your Wildcat! BBS included in the"},
                {15, kKeep, kKeep, kKeep,
                 "                 Panterrestria Wildcat! Bulletin Board Directory"},
                {14, kKeep, kKeep, kKeep, call_us},
                {14, kKeep, kKeep, kKeep,
                 "    and fill out Questionnaire number 1. The others are: either 1 or 2 below."},
                {14, kKeep, kKeep, kKeep, ""},
                {14, kKeep, kKeep, kKeep, ""},
                {15, kKeep, kKeep, kKeep, "         1", false},
                {10, kKeep, kKeep, kKeep, ") Create a printed form to mail to ZEPHRA ENTERPRISES."},
                {10, kKeep, kKeep, kKeep, ""},
                {10, kKeep, kKeep, kKeep, ""},
                {15, kKeep, kKeep, kKeep, "         2", false},
                {10, kKeep, kKeep, kKeep, ") Create a file to upload to the ZEPHRA MAIL ROOM BBS."},
                {10, kKeep, kKeep, kKeep, ""},
                {10, kKeep, kKeep, kKeep, ""},
                {14, kKeep, kKeep, kKeep, "                    Please select ", false},
                {15, kKeep, kKeep, kKeep, "1 ", false},
                {14, kKeep, kKeep, kKeep, "or ", false},
                {15, kKeep, kKeep, kKeep, "2", false},
                {11, kKeep, kKeep, kKeep, " [", false},
                {15, kKeep, kKeep, kKeep, "0", false},
                {11, kKeep, kKeep, kKeep, "] for neither."},
                {13, kKeep, kKeep, kKeep, ""},
                {13, kKeep, kKeep, kKeep, ""},
                {13, kKeep, kKeep, kKeep, "                    Your choice please ->", false},
            });
  con.SetColour(15);
  program.route_choice = con.ReadItem(" ");
}

Step StartOrderForm(Program& program, int) {
  Console& con = program.con;
  ShowRouteMenu(program);
  if (program.route_choice == "0") {
    con.ClearScreen();
    con.SetColour(7, 0);
    con.ClearScreen();
    return Step::End(0);
  }
  if (ShowIntroduction(con) == kQuitMarker) return Step::To(ShowDeclined);
  con.PlayTune(kOrderTune);
  return Step::To(EnterForm);
}

}  // namespace dyelist
