/*
 * Checks the order-route menu at two levels: ShowRouteMenu called directly, and StartOrderForm run
 * as a step through the rig's step loop. Expected screens are built as a Picture and compared with
 * the rig's screen, where an empty difference text means a match. Keys must be queued before the
 * run; once they are used up, the next wait for a key ends it with std::nullopt, read here as
 * "still waiting", while status 0 means the program ended.
 */
#include "orderform/route_menu.hh"

#include <gtest/gtest.h>

#include "console/keys.hh"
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
using testing::TextIs;

// The prompt fills columns 1 to 41 of row 17 and a blank in colour 15 takes column 42, so the
// answer starts in column 43. The tests below rely on that for the echoed digit and the waiting
// cursor.
Picture RouteMenuPicture() {
  Picture p(14, 0);
  p.Text(2, 1, "         There are three ways to have your Wildcat! BBS included in the", 14, 0)
      .Text(3, 1, "                 Panterrestria Wildcat! Bulletin Board Directory", 15, 0)
      .Text(4, 1, "         The first is to call the ZEPHRA MAIL ROOM BBS at ", 14, 0)
      .Text(4, 59, publisher::kBbsPhoneBracketed, 14, 0)
      .Text(5, 1, "    and fill out Questionnaire number 1. The others are: either 1 or 2 below.",
            14, 0)
      .Text(8, 1, "         1", 15, 0)
      .Text(8, 11, ") Create a printed form to mail to ZEPHRA ENTERPRISES.", 10, 0)
      .Text(11, 1, "         2", 15, 0)
      .Text(11, 11, ") Create a file to upload to the ZEPHRA MAIL ROOM BBS.", 10, 0)
      .Text(14, 1, "                    Please select ", 14, 0)
      .Text(14, 35, "1 ", 15, 0)
      .Text(14, 37, "or ", 14, 0)
      .Text(14, 40, "2", 15, 0)
      .Text(14, 41, " [", 11, 0)
      .Text(14, 43, "0", 15, 0)
      .Text(14, 44, "] for neither.", 11, 0)
      .Text(17, 1, "                    Your choice please ->", 13, 0)
      .Text(17, 42, " ", 15, 0);
  return p;
}

TEST(ShowRouteMenu, DrawsEveryStepAndEchoesTheAnswerAfterThePrompt) {
  TestRig rig;
  rig.con.SetColour(3, 5);  // whatever the main menu left
  // The return ends the entry. Nothing catches ScriptExhausted here, as Run would, so a wait
  // beyond these keys would throw out of the test.
  rig.terminal.Type("2\r");
  ShowRouteMenu(rig.program);
  const Screen& s = rig.con.screen();
  EXPECT_EQ(RouteMenuPicture().Text(17, 43, "2", 15, 0).Differences(s), "") << Dump(s);
  EXPECT_EQ(rig.program.route_choice, "2");
  EXPECT_EQ(s.CursorRow(), 18);
  EXPECT_EQ(s.Column(), 1);
}

TEST(ShowRouteMenu, WaitsWithTheCursorAfterThePrompt) {
  TestRig rig;
  EXPECT_EQ(rig.Run(Step::To(StartOrderForm)), std::nullopt);
  const Screen& s = rig.con.screen();
  EXPECT_EQ(RouteMenuPicture().Differences(s), "") << Dump(s);
  EXPECT_EQ(s.CursorRow(), 17);
  EXPECT_EQ(s.Column(), 43);
  EXPECT_TRUE(s.CursorVisible());
}

// The answer loses its outer blanks and is then compared as text, not as a number: " 0 " ends the
// program, but "00" goes on to the introduction.
TEST(StartOrderForm, OnlyZeroEndsTheProgram) {
  struct Case {
    const char* name;
    const char* keys;
    std::string route;
  } cases[] = {
      {"zero", "0<ret>", "0"},          {"zero with blanks", " 0 <ret>", "0"},
      {"double zero", "00<ret>", "00"}, {"letter O", "O<ret>", "O"},
      {"empty", "<ret>", ""},           {"three", "3<ret>", "3"},
      {"F10", "<f10>", kQuitMarker},
  };
  for (const Case& c : cases) {
    TestRig rig;
    // F10 types the quit marker and a return, so the menu receives it as an ordinary answer and
    // keeps it as the route.
    rig.con.AssignSoftKey(10, kQuitMarker + "\r");
    rig.terminal.Press(testing::Keys(c.keys));
    const std::optional<int> status = rig.Run(Step::To(StartOrderForm));
    const Screen& s = rig.con.screen();
    EXPECT_EQ(rig.program.route_choice, c.route) << c.name;
    if (c.route == "0") {
      EXPECT_EQ(status, 0) << c.name;
      EXPECT_EQ(Picture(7, 0).Differences(s), "") << c.name;
      EXPECT_EQ(s.CursorRow(), 1) << c.name;
      EXPECT_EQ(s.Column(), 1) << c.name;
      EXPECT_EQ(s.Foreground(), 7) << c.name;
      EXPECT_TRUE(rig.tones.tunes.empty()) << c.name;
    } else {
      // Waiting at the introduction, whatever the route.
      EXPECT_EQ(status, std::nullopt) << c.name;
      EXPECT_TRUE(TextIs(s, 23, 1, "_______________TO QUIT PRESS", 14, 4)) << c.name << Dump(s);
    }
  }
}

}  // namespace
}  // namespace dyelist
