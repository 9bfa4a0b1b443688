/*
 * Writes the order as text to INCLUDE.FRM, with the listing between two rules, and passes on to
 * the thanks.
 */
#include "orderform/order_file.hh"

#include <string>

#include "console/draw_steps.hh"
#include "console/glyphs.hh"
#include "console/statements.hh"
#include "console/text_channel.hh"
#include "orderform/listing_layout.hh"
#include "program/steps.hh"

namespace dyelist {

Step WriteOrderFile(Program& program, int) {
  Console& con = program.con;
  TextChannel& file = con.OpenForOutput(kOrderFileName, statement::kOrderFile);
  const std::string rule = " " + Repeat(78, glyph::kDoubleHorizontal);
  file.PutLine(" ");
  file.PutLine(" Please include my Wildcat! BBS in your");
  file.PutLine(" Panterrestria Wildcat! Bulletin Board Directory.");
  file.PutLine(" Enter it as per the copy which follows.");
  file.PutLine(" ");
  file.PutLine(rule);
  // WriteListing has to begin at the start of a line, which the rule's line end provides.
  WriteListing(file, program.order_form);
  file.PutLine(rule);
  file.PutLine(" ");
  file.PutLine(" ***END***");
  // Completed before the next screen tells the operator that the form is on disk.
  con.CompleteAllFiles(statement::kOrderFile);
  return Step::To(ShowThankYou);
}

}  // namespace dyelist
