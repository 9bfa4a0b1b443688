/*
 * Runs the PreviewListing step on forms placed straight into the program state, without typing the
 * questions. The step draws the listing plainly, waits at the colour pause, draws it again in
 * colours and asks whether to print. PreviewPicture rebuilds that whole screen from one table of
 * positions, and the last test follows the answer on to a refusal, the printer or the order file.
 * Where a script runs out of keys, the run stops with an empty status and the screen can be read
 * as it stood.
 */
#include <gtest/gtest.h>

#include "console/keys.hh"
#include "orderform/order_file.hh"
#include "picture.hh"
#include "program/steps.hh"
#include "support/fake_devices.hh"
#include "support/screen_text.hh"

namespace dyelist {
namespace {

using testing::Dump;
using testing::ExampleForm;
using testing::Picture;
using testing::TestRig;
using testing::TextIs;

// The text is 72 characters from column 5, and its last four are spaces. The answer is echoed over
// them from column 73, which is 5 plus the 68 characters before them.
const char kColourPause[] =
    "Strike <CR> now to see what your BBS listing will look like in COLOR    ";
// These 39 characters fill columns 21-59, which puts the waiting cursor at column 60.
const char kPrintQuestion[] = "Do you wish to PRINT your order (Y/n)? ";

// One field's position in a preview. The line counts from 0 at the preview's first row, the column
// is a screen column from 1, and the colour applies to the second preview, as the first is drawn
// in 7.
struct Place {
  int line, column;
  std::string OrderForm::*field;
  int colour;
};

// What the previews show, given where the capacity goes.
Picture PreviewPicture(const OrderForm& f, int disk_column, const std::string& pause_answer) {
  // The order matters because later fields overwrite earlier ones, as on the real screen: the
  // phone covers the end of a long name. An empty field writes nothing and so covers nothing.
  const Place places[] = {
      {0, 3, &OrderForm::bbs_name, 15},   {0, 33, &OrderForm::phone, 10},
      {0, 50, &OrderForm::city, 13},      {0, 75, &OrderForm::state, 13},
      {1, 3, &OrderForm::sysop, 14},      {1, 33, &OrderForm::registration_no, 12},
      {1, 50, &OrderForm::baud_rate, 11}, {1, disk_column, &OrderForm::disk_mb, 9},
      {2, 3, &OrderForm::comment1, 3},    {3, 3, &OrderForm::comment2, 3},
  };
  Picture p(7, 0);
  // The same table serves both previews, at rows 5-8 here and at rows 13-16 for the coloured one.
  for (const Place& at : places) p.Text(5 + at.line, at.column, f.*at.field, 7, 0);
  p.Text(11, 5, kColourPause, 15, 0).Text(11, 73, pause_answer, 15, 0);
  for (const Place& at : places) p.Text(13 + at.line, at.column, f.*at.field, at.colour, 0);
  p.Text(19, 21, kPrintQuestion, 14, 0);
  return p;
}

// The capacity starts at column 75 when it has two characters and at 74 for the other lengths
// tried here: none, one and three.
TEST(PreviewListing, BothPreviewsForATableOfForms) {
  const OrderForm example = ExampleForm();
  const std::string forty(40, '#');
  struct Case {
    const char* name;
    OrderForm form;
    int disk_column;
  } cases[] = {
      {"two-character capacity", example, 75},
      {"three-character capacity",
       [&] {
         auto f = example;
         f.disk_mb = "120";
         return f;
       }(),
       74},
      {"one-character capacity",
       [&] {
         auto f = example;
         f.disk_mb = "5";
         return f;
       }(),
       74},
      {"no capacity",
       [&] {
         // An empty capacity draws no cell, so the column given for this case cannot affect the
         // picture.
         auto f = example;
         f.disk_mb = "";
         return f;
       }(),
       74},
      {"long name under the phone",
       [&] {
         auto f = example;
         f.bbs_name = forty;
         return f;
       }(),
       75},
      {"long name, no phone",
       [&] {
         // The 40 characters run from column 3 to 42. With no phone at column 33 the tail stays
         // visible.
         auto f = example;
         f.bbs_name = forty;
         f.phone = "";
         return f;
       }(),
       75},
      {"long city under the state",
       [&] {
         // These 27 characters run from column 50 to 76, so the two-letter state at 75 covers the
         // last two.
         auto f = example;
         f.city = "Llanfairpwllgwyngyll-on-Sea";
         return f;
       }(),
       75},
      {"registered number",
       [&] {
         auto f = example;
         f.registration_no = "W12345";
         return f;
       }(),
       75},
      {"all empty", OrderForm{}, 74},
  };
  for (const Case& c : cases) {
    TestRig rig;
    rig.program.order_form = c.form;
    rig.terminal.Type("abc\rzz");  // the last two are typed ahead and dropped
    // Separates keys typed ahead from what comes later. Nothing follows, so the run stops at the
    // print question.
    rig.terminal.Pause();
    EXPECT_EQ(rig.Run(Step::To(PreviewListing)), std::nullopt) << c.name;
    const Screen& s = rig.con.screen();
    EXPECT_EQ(PreviewPicture(c.form, c.disk_column, "abc").Differences(s), "") << c.name << "\n"
                                                                               << Dump(s);
    // Shows that the two extra keys were really taken from the queue and did not answer the print
    // question.
    EXPECT_EQ(rig.terminal.KeysLeft(), 0U) << c.name;
    EXPECT_EQ(s.CursorRow(), 19) << c.name;
    EXPECT_EQ(s.Column(), 60) << c.name;
    EXPECT_EQ(s.Foreground(), 14) << c.name;
  }
}

// Neither run has any keys, so both stop at the colour pause, and the plain preview in row 5 is
// what gets checked. The phone at column 33 hides the name's last three characters, in columns
// 33-35.
TEST(PreviewListing, OverflowOfAFieldStaysOrIsCovered) {
  OrderForm f = ExampleForm();
  f.bbs_name = "A Board Whose Name Runs On And On";  // 33 characters: 3-35
  TestRig covered;
  covered.program.order_form = f;
  EXPECT_EQ(covered.Run(Step::To(PreviewListing)), std::nullopt);
  EXPECT_TRUE(
      TextIs(covered.con.screen(), 5, 3, "A Board Whose Name Runs On And555-555-1234", 7, 0));

  f.phone = "";
  TestRig shown;
  shown.program.order_form = f;
  EXPECT_EQ(shown.Run(Step::To(PreviewListing)), std::nullopt);
  EXPECT_TRUE(TextIs(shown.con.screen(), 5, 3, f.bbs_name, 7, 0));
}

// The whole answer must be N or n to decline; "no", an empty answer and F10 all go ahead. Likewise
// the route must be exactly "1" for the printer: "11" and an empty route write the file.
TEST(PreviewListing, OnlyNAndNDeclineAndTheRouteChoosesTheOutput) {
  enum Outcome { kDeclined, kPrinted, kFiled };
  struct Case {
    const char* route;
    const char* answer;
    Outcome outcome;
  } cases[] = {
      {"1", "N<ret>", kDeclined}, {"2", "n<ret>", kDeclined}, {"1", "Y<ret>", kPrinted},
      {"1", "<ret>", kPrinted},   {"1", "no<ret>", kPrinted}, {"1", "<f10>", kPrinted},
      {"2", "y<ret>", kFiled},    {"2", "<ret>", kFiled},     {"", "<f10>", kFiled},
      {"11", "<ret>", kFiled},
  };
  for (const Case& c : cases) {
    TestRig rig;
    rig.con.AssignSoftKey(10, kQuitMarker + "\r");
    rig.program.route_choice = c.route;
    rig.program.order_form = ExampleForm();
    rig.terminal.Type("\r");
    rig.terminal.Pause();
    rig.terminal.Press(testing::Keys(c.answer));
    // The status is ignored because it differs by outcome: a printed order stops waiting at the
    // restart prompt, while the others run to their end.
    rig.Run(Step::To(PreviewListing));
    rig.con.CloseAllFiles();
    const std::string name = std::string("route '") + c.route + "', answer " + c.answer;
    EXPECT_EQ(testing::RowWith(rig.con.screen(), "You have elected not to print your order."),
              c.outcome == kDeclined ? 1 : 0)
        << name;
    // Together with the check for the refusal message, this and the next line make the outcomes
    // exclusive: a case fails if it prints and also leaves a file, for instance.
    EXPECT_EQ(!rig.printer.bytes.empty(), c.outcome == kPrinted) << name;
    EXPECT_EQ(rig.dir.Exists(kOrderFileName), c.outcome == kFiled) << name;
  }
}

}  // namespace
}  // namespace dyelist
