/*
 * Prints the order as a letter while showing the same answers on the screen, then lets the
 * operator quit or fill in the form again. PrintOrder leads: it prints the letter head, sends each
 * label and answer first to the screen and then to the printer, and finishes with the listing and
 * the closing on paper only. The form is only read here. The screen is flushed before each printer
 * turn, so it shows the field being printed even while the printer holds the program up.
 */
#include "orderform/printed_order.hh"

#include <array>
#include <string>
#include <string_view>

#include "console/draw_steps.hh"
#include "console/glyphs.hh"
#include "console/keys.hh"
#include "console/text_channel.hh"
#include "orderform/listing_layout.hh"
#include "program/publisher.hh"
#include "program/steps.hh"

namespace dyelist {
namespace {

struct Pair {
  std::string_view label;
  std::string OrderForm::*field;
};

// The answers in the order of the letter; the labels are the same on screen and paper.
constexpr std::array<Pair, 8> kPairs = {{
    {"The name of my Wildcat! BBS is: ", &OrderForm::bbs_name},
    {"My BBS's phone number is: ", &OrderForm::phone},
    {"My BBS is located in the city of: ", &OrderForm::city},
    {"My BBS is located in the state of: ", &OrderForm::state},
    {"The SysOp's name is: ", &OrderForm::sysop},
    {"My Wildcat! registration number is: ", &OrderForm::registration_no},
    {"The highest baud rate is: ", &OrderForm::baud_rate},
    {"The HD's capacity in MBs is: ", &OrderForm::disk_mb},
}};

// The label is drawn in the colour in force, so callers must have 14 set; it is set again at the
// end for the next label. An empty answer leaves the label alone on its line.
void ShowPair(Console& con, const Pair& pair, const OrderForm& form) {
  con.Put(pair.label);
  con.SetColour(15);
  con.PutLine(form.*pair.field);
  con.SetColour(14);
}

void PrintPair(TextChannel& printer, const Pair& pair, const OrderForm& form) {
  printer.Put(pair.label);
  printer.PutLine(form.*pair.field);
}

// Prints the upper dashed line and the listing; the lower dashed line comes from PrintClosing,
// which must follow directly.
void PrintListingBlock(TextChannel& printer, const OrderForm& form) {
  printer.PutLine(std::string(79, '-'));
  WriteListing(printer, form);
}

void PrintClosing(TextChannel& printer, const OrderForm& form) {
  printer.PutLine(std::string(79, '-'));
  printer.PutLine("");
  printer.PutLine(" Thank you,");
  // Leaves three blank lines between the thanks and the SysOp's name.
  for (int i = 0; i < 3; ++i) printer.PutLine("");
  printer.PutLine(form.sysop);
}

void DrawKeyBar(Console& con) {
  con.SetColour(14, 1);
  // The bar has a fixed place on row 23. With one-line answers the text above ends on row 21: 8
  // pairs with 7 blank lines between them make 15 rows, and the comment heading and two comments,
  // each after a blank line, make 6 more.
  con.MoveCursor(23, 1);
  Draw(con, {
                {.fg = 14, .bg = 1, .text = "_______________TO QUIT PRESS", .line_end = false},
                {.fg = 15, .bg = 1, .text = " <F1O>", .line_end = false},
                {.fg = 14, .bg = 1, .text = "_____TO RE-START PRESS", .line_end = false},
                {.fg = 15, .bg = 1, .text = " <", .line_end = false},
                {.fg = 15, .bg = 1, .text = Char(glyph::kLeftTriangle), .line_end = false},
                {.fg = 15, .bg = 1, .text = "──┘>"_cp437, .line_end = false},
                {.fg = 14, .bg = 1, .text = Repeat(16, '_')},
            });
}

}  // namespace

void PrintLetterHead(TextChannel& printer) {
  printer.PutLine("");
  printer.PutLine("");
  printer.PutLine("TO:  ZEPHRA ENTERPRISES");
  printer.PutLine("       " + std::string(publisher::kPostBox));
  printer.PutLine("   " + std::string(publisher::kCityLine));
  for (int i = 0; i < 3; ++i) printer.PutLine("");
  printer.PutLine("Gentlemen;");
  printer.PutLine("Please include my Wildcat! BBS in your Panterrestria Wildcat! BBS Directory.");
  printer.PutLine("I have listed the necessary information below.");
  printer.PutLine("");
  printer.PutLine("");
  printer.PutLine(std::string(79, '='));
  for (int i = 0; i < 3; ++i) printer.PutLine("");
}

Step PrintOrder(Program& program, int) {
  Console& con = program.con;
  const OrderForm& form = program.order_form;
  con.ClearScreen();
  con.SetColour(14);
  con.ClearScreen();
  // The printer opens at its first byte: a missing one ends the run here, on the empty screen.
  // A printer may be slow to take its bytes, so the screen is shown before each turn of it.
  con.Flush();
  TextChannel& printer = con.Printer();
  PrintLetterHead(printer);

  // The first pair stands outside the loop because a blank line goes before each of the others, on
  // screen and paper alike.
  ShowPair(con, kPairs[0], form);
  con.Flush();
  PrintPair(printer, kPairs[0], form);
  for (std::size_t i = 1; i < kPairs.size(); ++i) {
    con.PutLine("");
    ShowPair(con, kPairs[i], form);
    con.Flush();
    printer.PutLine("");
    PrintPair(printer, kPairs[i], form);
  }

  con.PutLine("");
  con.PutLine("Here are my 2 comment lines: ");
  // The heading above still uses the 14 that ShowPair left; the two comments follow in 15.
  con.SetColour(15);
  con.Flush();
  printer.PutLine("");
  printer.PutLine("Here are my 2 comment lines:");
  for (const std::string* comment : {&form.comment1, &form.comment2}) {
    con.PutLine("");
    con.PutLine(*comment);
    con.Flush();
    printer.PutLine("");
    printer.PutLine(*comment);
  }
  for (int i = 0; i < 3; ++i) printer.PutLine("");
  PrintListingBlock(printer, form);
  PrintClosing(printer, form);

  DrawKeyBar(con);
  // The bar's background is dropped again, so the answer typed over the underscores appears in 15
  // on 0.
  con.SetColour(15, 0);
  con.MoveCursor(23, 5);
  // Anything but a quit item starts the form again. The route choice is kept, since EnterForm
  // comes after the menu.
  if (IsQuitItem(con.ReadItem(""))) return Step::To(ShowThankYou);
  return Step::To(EnterForm);
}

}  // namespace dyelist
