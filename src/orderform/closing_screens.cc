/*
 * Puts up the two screens at which the run stops; both return Step::End(0), so no further step is
 * handed on. ShowThankYou is reached from WriteOrderFile, and from PrintOrder when the operator
 * quits there. ShowDeclined is reached when the print question is refused or the introduction is
 * quit. The state read here is program.route_choice, which the route menu filled in.
 */
#include <string>

#include "console/draw_steps.hh"
#include "orderform/order_tune.hh"
#include "program/publisher.hh"
#include "program/steps.hh"

namespace dyelist {

Step ShowThankYou(Program& program, int) {
  Console& con = program.con;
  // The tune sounds while the previous screen still stands.
  con.PlayTune(kOrderTune);
  con.ClearScreen();
  // The colour is set between two clears so that the second one runs with 11 on 0 in force.
  con.SetColour(11, 0);
  con.ClearScreen();
  Draw(con, {
                {.fg = 11, .text = "Thank you for taking the time to fill out"},
                {.fg = 11, .text = "the inclusion order form for:"},
                {.fg = 11, .text = "The ZEPHRA Panterrestria Wildcat! BBS Directory."},
                {.fg = 11, .text = "Remember: the sooner you mail this form"},
                {.fg = 11, .text = "the sooner your BBS will appear in the Directory."},
                {.fg = 11, .text = "The Directory is updated on the first day of each month."},
                {.fg = 14, .text = "If you know of another Wildcat! BBS which is not yet"},
                {.fg = 14, .text = "listed in the Directory, won't you please give the SysOp"},
                {.fg = 14, .text = "of that Wildcat! BBS a copy of this program?"},
            });
  con.SetColour(15);
  // Only route "2" is told about INCLUDE.FRM; after route "1" the letter has gone to the printer
  // and the thanks follow at once.
  if (program.route_choice == "2") {
    Draw(con,
         {
             {.fg = 15, .text = "(Your order form is on disk as: INCLUDE.FRM)"},
             {.fg = 15, .text = "Rename it with an appropriate name, and upload it to:"},
             {.fg = 13, .text = "ZEPHRA MAIL ROOM  " + std::string(publisher::kBbsPhoneBracketed)},
         });
    // The last step above draws in 13, so 15 is set again for the closing line that both routes
    // share.
    con.SetColour(15);
  }
  con.PutLine("We thank you!");
  con.SetColour(7);
  return Step::End(0);
}

Step ShowDeclined(Program& program, int) {
  Console& con = program.con;
  con.ClearScreen();
  con.SetColour(7, 0);
  con.ClearScreen();
  // The empty last step leaves a blank line below the text.
  Draw(con, {
                {.fg = 7, .text = "You have elected not to print your order."},
                {.fg = 7, .text = "Perhaps the information was not as you intended."},
                {.fg = 7, .text = "If this is the case you may press <F3> <CR> now"},
                {.fg = 7, .text = "to start over, or run this program at a later date."},
                {.fg = 7, .text = "Remember though, the sooner you send in your order,"},
                {.fg = 7, .text = "the sooner your BBS will appear in the:"},
                {.fg = 7, .text = "ZEPHRA Panterrestria Wildcat! BBS Directory"},
                {.fg = 7, .text = ""},
            });
  return Step::End(0);
}

}  // namespace dyelist
