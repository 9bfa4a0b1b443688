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
  con.SetColour(11, 0);
  con.ClearScreen();
  Draw(con,
       {
           {11, kKeep, kKeep, kKeep, "Thank you for taking the time to fill out"},
           {11, kKeep, kKeep, kKeep, "the inclusion order form for:"},
           {11, kKeep, kKeep, kKeep, "The ZEPHRA Panterrestria Wildcat! BBS Directory."},
           {11, kKeep, kKeep, kKeep, "Remember: the sooner you mail this form"},
           {11, kKeep, kKeep, kKeep, "the sooner your BBS will appear in the Directory."},
           {11, kKeep, kKeep, kKeep, "The Directory is updated on the first day of each month."},
           {14, kKeep, kKeep, kKeep, "If you know of another Wildcat! BBS which is not yet"},
           {14, kKeep, kKeep, kKeep, "listed in the Directory, won't you please give the SysOp"},
           {14, kKeep, kKeep, kKeep, "of that Wildcat! BBS a copy of this program?"},
       });
  con.SetColour(15);
  if (program.route_choice == "2") {
    Draw(con,
         {
             {15, kKeep, kKeep, kKeep, "(Your order form is on disk as: INCLUDE.FRM)"},
             {15, kKeep, kKeep, kKeep, "Rename it with an appropriate name, and upload it to:"},
             {13, kKeep, kKeep, kKeep,
              "ZEPHRA MAIL ROOM  " + std::string(publisher::kBbsPhoneBracketed)},
         });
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
  Draw(con, {
                {7, kKeep, kKeep, kKeep, "You have elected not to print your order."},
                {7, kKeep, kKeep, kKeep, "Perhaps the information was not as you intended."},
                {7, kKeep, kKeep, kKeep, "If this is the case you may press <F3> <CR> now"},
                {7, kKeep, kKeep, kKeep, "to start over, or run this program at a later date."},
                {7, kKeep, kKeep, kKeep, "Remember though, the sooner you send in your order,"},
                {7, kKeep, kKeep, kKeep, "the sooner your BBS will appear in the:"},
                {7, kKeep, kKeep, kKeep, "ZEPHRA Panterrestria Wildcat! BBS Directory"},
                {7, kKeep, kKeep, kKeep, ""},
            });
  return Step::End(0);
}

}  // namespace dyelist
