#include "console/keyboard.hh"

#include <gtest/gtest.h>

#include <vector>

#include "console/screen.hh"
#include "support/fake_devices.hh"

namespace dyelist {
namespace {

using testing::TestRig;

// The codes a PC keyboard reports, which the screens and the decoders are written against.
static_assert(scan::kUp == 72 && scan::kDown == 80 && scan::kLeft == 75 && scan::kRight == 77);
static_assert(scan::kF1 == 59 && scan::kF10 == 68 && scan::kF11 == 133 && scan::kF12 == 134);
static_assert(pc_key::F(1).shift == 84 && pc_key::F(10).alt == 113 && pc_key::F(12).alt == 140);
static_assert(scan::kCtrlLeft == 115 && scan::kCtrlHome == 119 && scan::kCtrlPageUp == 132);

TEST(PollKey, OrdinaryAndExtendedKeys) {
  TestRig rig;
  rig.terminal.Type("a");
  rig.terminal.Press(testing::Keys("<up>"));
  rig.terminal.Press(testing::Keys("<f10>"));
  EXPECT_EQ(rig.con.PollKey(), "a");
  EXPECT_EQ(rig.con.PollKey(), std::string("\0\x48", 2));
  EXPECT_EQ(rig.con.PollKey(), std::string("\0\x44", 2));  // F10 without soft key text
  EXPECT_EQ(rig.con.PollKey(), "");
}

TEST(PollKey, F10SoftKeyGivesMarkerThenEnterThenNothing) {
  TestRig rig;
  rig.con.AssignSoftKey(10, kQuitMarker + "\r");
  rig.terminal.Press(testing::Keys("<f10>"));
  EXPECT_EQ(rig.con.PollKey(), kQuitMarker);
  EXPECT_EQ(rig.con.PollKey(), "\r");
  EXPECT_EQ(rig.con.PollKey(), "");
}

TEST(PollKey, PendingSoftKeyTextComesBeforeLaterKeys) {
  TestRig rig;
  rig.con.AssignSoftKey(3, "xyz");
  rig.terminal.Press(testing::Keys("<f3>"));
  rig.terminal.Type("q\r");
  EXPECT_EQ(rig.con.PollKey(), "x");
  // The rest of the text goes to whichever read comes next, here the line editor.
  EXPECT_EQ(rig.con.ReadLine(), "yzq");
}

TEST(PollKey, ALoopThatOnlyPollsWaitsLongerEachTimeUpToASecond) {
  testing::ScriptedTerminal terminal;
  Keyboard keyboard(terminal);
  for (int i = 0; i < 10; ++i) terminal.Pause();
  terminal.Type("k");
  int empty = 0;
  while (keyboard.PollKey().empty()) ++empty;
  EXPECT_EQ(empty, 10);
  // The first look does not wait; the waits double from 10 ms and stop at a second, so that an
  // idle menu wakes about once a second. The key itself ends whichever wait it comes in.
  EXPECT_EQ(terminal.read_waits,
            (std::vector<int>{0, 10, 20, 40, 80, 160, 320, 640, 1000, 1000, 1000}));
  // After a key the next look does not wait again, nor does one after a wait for a key.
  terminal.Pause();
  terminal.Type("w");
  terminal.Pause();
  terminal.read_waits.clear();
  EXPECT_EQ(keyboard.PollKey(), "");
  EXPECT_EQ(keyboard.WaitKey().Text(), "w");
  EXPECT_EQ(keyboard.PollKey(), "");
  EXPECT_EQ(terminal.read_waits, (std::vector<int>{0, -1, 0}));
}

TEST(AssignSoftKey, KeepsFifteenCharactersAndDropsPendingText) {
  TestRig rig;
  rig.con.AssignSoftKey(1, "0123456789ABCDEFGH");
  rig.terminal.Press(testing::Keys("<f1>"));
  std::string typed;
  for (int i = 0; i < 3; ++i) typed += rig.con.PollKey();
  EXPECT_EQ(typed, "012");
  rig.con.AssignSoftKey(10, kQuitMarker + "\r");
  EXPECT_EQ(rig.con.PollKey(), "");
  rig.terminal.Press(testing::Keys("<f1>"));
  std::string all;
  for (std::string k = rig.con.PollKey(); !k.empty(); k = rig.con.PollKey()) all += k;
  EXPECT_EQ(all, "0123456789ABCDE");
}

TEST(AssignSoftKey, OnlyKeysOneToTenCanBeAssigned) {
  TestRig rig;
  rig.con.AssignSoftKey(11, "x");
  rig.terminal.Press(testing::Keys("<f11>"));
  EXPECT_EQ(rig.con.PollKey(), std::string("\0\x85", 2));
}

}  // namespace
}  // namespace dyelist
