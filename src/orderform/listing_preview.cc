/*
 * Shows the finished listing twice inside the form's frame, then picks the next step from the
 * print answer and the route.
 */
#include "orderform/listing_layout.hh"
#include "program/steps.hh"

namespace dyelist {
namespace {

// The four lines take rows 5-8 plain and 13-16 in colour, clear of the prompts on rows 11 and 19.
constexpr int kPlainRow = 5;
constexpr int kColourRow = 13;

}  // namespace

Step PreviewListing(Program& program, int) {
  Console& con = program.con;
  const OrderForm& form = program.order_form;
  DrawListing(con, form, kPlainRow, /*coloured=*/false);

  con.SetColour(15);
  con.MoveCursor(11, 5);
  con.PutLine("Strike <CR> now to see what your BBS listing will look like in COLOR    ");
  con.MoveCursor(11, 73);
  con.ReadItem("");
  while (!con.PollKey().empty()) {
  }

  DrawListing(con, form, kColourRow, /*coloured=*/true);

  con.SetColour(14);
  con.MoveCursor(19, 21);
  con.PutLine("Do you wish to PRINT your order (Y/n)? ");
  con.MoveCursor(19, 60);
  const std::string answer = con.ReadItem("");
  // Only "N" or "n" declines; an empty answer goes on to the output.
  if (answer == "N" || answer == "n") return Step::To(ShowDeclined);
  if (program.route_choice == "1") return Step::To(PrintOrder);
  return Step::To(WriteOrderFile);
}

}  // namespace dyelist
