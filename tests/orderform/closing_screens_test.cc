/*
 * Runs the two screens that end the program, the thanks after an order and the notice that it was
 * declined. Each case sets up a fresh rig with its route choice or keys, starts at one step and
 * lets the program run until it exits with status 0. The screen left behind is then compared with
 * a picture built here, along with the cursor and the tunes played: one for the thanks, none for
 * the refusal.
 */
#include <gtest/gtest.h>

#include "console/keys.hh"
#include "orderform/route_menu.hh"
#include "picture.hh"
#include "program/publisher.hh"
#include "program/steps.hh"
#include "support/fake_devices.hh"
#include "support/screen_text.hh"

namespace dyelist {
namespace {

using testing::Dump;
using testing::Picture;
using testing::TestRig;

// The route must equal "2" as a whole: "22" gets no notice though it begins with the same digit,
// nor does an empty choice or the quit marker.
TEST(ShowThankYou, TheUploadNoticeOnlyForRouteTwo) {
  struct Case {
    const char* name;
    std::string route;
    bool notice;
  } cases[] = {
      {"two", "2", true},      {"three", "3", false},
      {"empty", "", false},    {"quit marker", kQuitMarker, false},
      {"printed", "1", false}, {"two and more", "22", false},
  };
  for (const Case& c : cases) {
    TestRig rig;
    rig.program.route_choice = c.route;
    rig.con.SetColour(14, 4);  // whatever the previous screen left
    EXPECT_EQ(rig.Run(Step::To(ShowThankYou)), 0) << c.name;
    Picture p(11, 0);
    p.Text(1, 1, "Thank you for taking the time to fill out", 11, 0)
        .Text(2, 1, "the inclusion order form for:", 11, 0)
        .Text(3, 1, "The ZEPHRA Panterrestria Wildcat! BBS Directory.", 11, 0)
        .Text(4, 1, "Remember: the sooner you mail this form", 11, 0)
        .Text(5, 1, "the sooner your BBS will appear in the Directory.", 11, 0)
        .Text(6, 1, "The Directory is updated on the first day of each month.", 11, 0)
        .Text(7, 1, "If you know of another Wildcat! BBS which is not yet", 14, 0)
        .Text(8, 1, "listed in the Directory, won't you please give the SysOp", 14, 0)
        .Text(9, 1, "of that Wildcat! BBS a copy of this program?", 14, 0);
    // The closing line follows straight on: row 10 without the notice, row 13 when the notice has
    // filled rows 10 to 12. The cursor ends one row below it, at 11 or 14.
    int row = 10;
    if (c.notice) {
      p.Text(10, 1, "(Your order form is on disk as: INCLUDE.FRM)", 15, 0)
          .Text(11, 1, "Rename it with an appropriate name, and upload it to:", 15, 0)
          .Text(12, 1, "ZEPHRA MAIL ROOM  ", 13, 0)
          .Text(12, 19, publisher::kBbsPhoneBracketed, 13, 0);
      row = 13;
    }
    p.Text(row, 1, "We thank you!", 15, 0);
    const Screen& s = rig.con.screen();
    EXPECT_EQ(p.Differences(s), "") << c.name << "\n" << Dump(s);
    EXPECT_EQ(s.CursorRow(), row + 1) << c.name;
    EXPECT_EQ(s.Column(), 1) << c.name;
    EXPECT_EQ(s.Foreground(), 7) << c.name;
    EXPECT_EQ(s.Background(), 0) << c.name;
    // ASSERT rather than EXPECT, because the next line indexes the first tune.
    ASSERT_EQ(rig.tones.tunes.size(), 1U) << c.name;
    EXPECT_EQ(rig.tones.tunes[0].size(), 14U) << c.name;
  }
}

TEST(ShowDeclined, FromTheIntroductionAndFromThePrintQuestion) {
  using Script = void (*)(testing::ScriptedTerminal&);
  struct Case {
    const char* name;
    Step first;
    Script keys;
  } cases[] = {
      {"F10 at the introduction", Step::To(StartOrderForm),
       [](testing::ScriptedTerminal& t) {
         t.Type("1\r");
         t.Press(testing::Keys("<f10>"));
       }},
      {"N at the print question", Step::To(PreviewListing),
       [](testing::ScriptedTerminal& t) {
         t.Type("\r");
         t.Pause();
         t.Type("N\r");
       }},
      {"n at the print question", Step::To(PreviewListing),
       [](testing::ScriptedTerminal& t) {
         t.Type("\r");
         t.Pause();
         t.Type("n\r");
       }},
  };
  for (const Case& c : cases) {
    TestRig rig;
    // F10 sends the marker and Enter together, so one key gives the introduction a complete
    // answer.
    rig.con.AssignSoftKey(10, kQuitMarker + "\r");
    // The print question cases start after the form, so the answers to be previewed are filled in
    // here.
    rig.program.order_form = testing::ExampleForm();
    c.keys(rig.terminal);
    EXPECT_EQ(rig.Run(c.first), 0) << c.name;
    Picture p(7, 0);
    p.Text(1, 1, "You have elected not to print your order.", 7, 0)
        .Text(2, 1, "Perhaps the information was not as you intended.", 7, 0)
        .Text(3, 1, "If this is the case you may press <F3> <CR> now", 7, 0)
        .Text(4, 1, "to start over, or run this program at a later date.", 7, 0)
        .Text(5, 1, "Remember though, the sooner you send in your order,", 7, 0)
        .Text(6, 1, "the sooner your BBS will appear in the:", 7, 0)
        .Text(7, 1, "ZEPHRA Panterrestria Wildcat! BBS Directory", 7, 0);
    const Screen& s = rig.con.screen();
    EXPECT_EQ(p.Differences(s), "") << c.name << "\n" << Dump(s);
    // The text ends on row 7; the cursor rests on row 9, leaving row 8 blank.
    EXPECT_EQ(s.CursorRow(), 9) << c.name;
    EXPECT_EQ(s.Column(), 1) << c.name;
    EXPECT_TRUE(rig.tones.tunes.empty()) << c.name;
  }
}

}  // namespace
}  // namespace dyelist
