#pragma once
// Every step that one screen hands control to. Steps pass control to each other and never
// return, so the program's control flow is a circle (start-up, a conversion run, start-up
// again); declaring the steps here keeps the screens from including one another for it.
// "end" is Step::End: the program ends there; ShowQuitScreen, ShowThankYou and ShowDeclined
// end it too.
//
//   StartUp ─┬─ StartConversion ─── StartUp | ShowQuitScreen
//            ├─ StartOrderForm ─┬─ end (route "0")
//            │                  ├─ ShowDeclined (F10 at the introduction)
//            │                  └─ EnterForm ── PreviewListing ─┬─ PrintOrder ─┬─ EnterForm
//            │                                                  │              └─ ShowThankYou
//            │                                                  ├─ WriteOrderFile ── ShowThankYou
//            │                                                  └─ ShowDeclined
//            └─ ShowQuitScreen

#include "program/program.hh"

namespace dyelist {

// shell/main_menu.cc: the entry and restart point: closes files, assigns F10, zeroes
// listing_count, draws the title screen and runs the menu with item 1 highlighted.
Step StartUp(Program& program, int);

// shell/main_menu.cc: clears the screen to light grey on black, puts the cursor on row 3 and
// ends the program.
Step ShowQuitScreen(Program& program, int);

// colouriser/conversion_run.cc: converts the directory into a colour file; `item` is the main
// menu's item, 1 (ANSI) or 2 (Wildcat!).
Step StartConversion(Program& program, int item);

// orderform/route_menu.cc: menu item 3: the route menu; "0" ends the program, otherwise the
// introduction decides between the declined screen and the form.
Step StartOrderForm(Program& program, int);

// orderform/form_entry.cc: draws the frame, asks every question anew and passes control to the
// listing preview.
Step EnterForm(Program& program, int);

// orderform/listing_preview.cc: shows both previews, asks whether to print and hands over to
// the declined screen or to the order output of the chosen route.
Step PreviewListing(Program& program, int);

// orderform/printed_order.cc: prints the letter while showing the answers, then asks: F10 to
// the thank-you screen, anything else back to the form.
Step PrintOrder(Program& program, int);

// orderform/order_file.cc: writes INCLUDE.FRM, replacing any file of that name, and passes
// control to the thank-you screen.
Step WriteOrderFile(Program& program, int);

// orderform/closing_screens.cc: after an order was printed or written: the tune, the thanks,
// and for route "2" where the file is and where to upload it. Ends the program.
Step ShowThankYou(Program& program, int);

// orderform/closing_screens.cc: when no order is produced. Ends the program.
Step ShowDeclined(Program& program, int);

}  // namespace dyelist
