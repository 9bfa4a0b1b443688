/*
 * Follows the order to the printer and compares the bytes it receives and the screen it leaves.
 * Most tests type a complete session from the route menu on, so the questions, the previews and
 * the letter are exercised together; the test without a printer starts at PrintOrder with the
 * state already filled in. The key helpers must match the order of the prompts exactly, since one
 * key too many or too few would answer the wrong question. After a letter the program waits at a
 * restart prompt, where a run either quits by F10, starts over, or stops for lack of keys.
 */
#include "orderform/printed_order.hh"

#include <gtest/gtest.h>

#include <cerrno>

#include "console/glyphs.hh"
#include "console/keys.hh"
#include "orderform/route_menu.hh"
#include "picture.hh"
#include "program/publisher.hh"
#include "program/steps.hh"
#include "support/fake_devices.hh"
#include "support/screen_text.hh"

namespace dyelist {
namespace {

using testing::CrLfLines;
using testing::Dump;
using testing::ExampleForm;
using testing::kExampleListing;
using testing::Picture;
using testing::RowWith;
using testing::TestRig;

const auto& kLabels = testing::kLetterLabels;
using testing::LetterBytes;
using testing::PairFields;

// Keys from the route menu through one printed pass, up to the restart prompt.
void TypeFirstPass(testing::ScriptedTerminal& t, const OrderForm& form) {
  t.Type("1\r\r");  // route, introduction
  testing::TypeForm(t, form);
  t.Type("\r");  // the pause before the preview
  t.Pause();
  t.Type("\r");  // the colour pause
  // Keys typed ahead of the print question are dropped, so the Enter that answers it has to come
  // after this Pause.
  t.Pause();
  t.Type("\r");  // print: yes
}

// Keys of one more pass from the form on.
void TypeAnotherPass(testing::ScriptedTerminal& t, const OrderForm& form) {
  // A restart goes straight to the questions, so there are no keys here for the route menu or the
  // introduction.
  testing::TypeForm(t, form);
  t.Type("\r");
  t.Pause();
  t.Type("\r");
  t.Pause();
  t.Type("\r");
}

TEST(PrintOrder, TheLetterOfTheWorkedExample) {
  TestRig rig;
  rig.con.AssignSoftKey(10, kQuitMarker + "\r");
  TypeFirstPass(rig.terminal, ExampleForm());
  rig.terminal.Press(testing::Keys("<f10>"));  // quit at the restart prompt
  EXPECT_EQ(rig.Run(Step::To(StartOrderForm)), 0);
  const std::string expected = LetterBytes(ExampleForm(), kExampleListing);
  // The session's output must match to the byte, so an extra line end or control code would fail
  // here.
  EXPECT_EQ(rig.printer.bytes, expected);
  EXPECT_EQ(CrLfLines(rig.printer.bytes).size(), 53U);
  EXPECT_EQ(rig.printer.opens, 1);
  EXPECT_FALSE(rig.printer.open);  // closed at the end, without a form feed
  // The thank-you screen, without the upload notice.
  const Screen& s = rig.con.screen();
  EXPECT_EQ(RowWith(s, "We thank you!"), 10) << Dump(s);
  EXPECT_EQ(RowWith(s, "INCLUDE.FRM"), 0);
  EXPECT_EQ(rig.tones.tunes.size(), 2U);  // before the form and at the thank-you screen
}

// Unlike the order file, the printer also breaks a line when a field would not fit on it. The
// unwrapped letter has 53 lines, and each extra break adds one and moves what follows down.
TEST(PrintOrder, LongFieldsFollowThePrinterLineRules) {
  const OrderForm example = ExampleForm();
  const std::string name49(49, 'N');
  const std::string name30 = "Thirty Characters Of BBS Name!";
  ASSERT_EQ(name30.size(), 30U);
  struct Case {
    const char* name;
    OrderForm form;
    // Just the lines a case affects are listed; the total line count guards the rest against
    // unexpected breaks.
    std::vector<std::pair<int, std::string>> lines;  // line number (from 1) and its text
    std::size_t line_count;
  } cases[] = {
      {"49-character name goes below its label",
       [&] {
         auto f = example;
         f.bbs_name = name49;
         return f;
       }(),
       {{18, kLabels[0]},
        {19, name49},
        {20, ""},
        {21, std::string(kLabels[1]) + example.phone},
        {44, "  " + name49},
        {45, std::string(32, ' ') + "555-555-1234     Springfield              OH"}},
       55},
      {"30-character name meets the phone in the listing",
       [&] {
         auto f = example;
         f.bbs_name = name30;
         return f;
       }(),
       {{43, "  " + name30 + "555-555-1234     Springfield              OH"},
        {44, kExampleListing[1]}},
       53},
      {"31-character name pushes the phone to a new line",
       [&] {
         // The name ends at column 33, where the phone should start, so the phone moves down and
         // the letter has 54 lines.
         auto f = example;
         f.bbs_name = name30 + "!";
         return f;
       }(),
       {{43, "  " + name30 + "!"},
        {44, std::string(32, ' ') + "555-555-1234     Springfield              OH"},
        {45, kExampleListing[1]}},
       54},
      {"long state starts the next line",
       [&] {
         // Seven characters from column 75 would reach column 81, so the state moves down whole.
         // The 74 columns before it are already printed, trailing spaces included.
         auto f = example;
         f.state = "Ontario";
         return f;
       }(),
       {{43, kExampleListing[0].substr(0, 74)}, {44, "Ontario"}, {45, kExampleListing[1]}},
       54},
      {"three-character capacity one column earlier",
       [&] {
         auto f = example;
         f.disk_mb = "120";
         return f;
       }(),
       {{32, std::string(kLabels[7]) + "120"}, {44, kExampleListing[1].substr(0, 73) + "120"}},
       53},
      {"registered number",
       [&] {
         // With this answer the registration number is asked for as well, and TypeForm types it.
         // The number then replaces TEST-DRIVE in both the letter and the listing.
         auto f = example;
         f.registered = "Y";
         f.registration_no = "W12345";
         return f;
       }(),
       {{28, std::string(kLabels[5]) + "W12345"},
        {44, "  Jane Doe                      W12345           14400                    40"}},
       53},
      {"test drive",
       example,
       {{28, std::string(kLabels[5]) + "TEST-DRIVE"}, {44, kExampleListing[1]}},
       53},
  };
  for (const Case& c : cases) {
    TestRig rig;
    TypeFirstPass(rig.terminal, c.form);
    EXPECT_EQ(rig.Run(Step::To(StartOrderForm)), std::nullopt) << c.name;  // at the prompt
    // The run stopped at the restart prompt and did not reach its own end, so the printer is
    // closed here before its bytes are read.
    rig.con.CloseAllFiles();
    const std::vector<std::string> lines = CrLfLines(rig.printer.bytes);
    EXPECT_EQ(lines.size(), c.line_count) << c.name;
    for (const auto& [number, text] : c.lines) {
      // Guards the index below; a letter that is too short ends the test here instead of reading
      // past the last line.
      ASSERT_LE(static_cast<std::size_t>(number), lines.size()) << c.name;
      EXPECT_EQ(lines[static_cast<std::size_t>(number - 1)], text) << c.name << ", line " << number;
    }
    // The letter closes with the sysop's name, so nothing may be printed after it.
    EXPECT_EQ(lines.back(), c.form.sysop) << c.name;
  }
}

// The answers appear in 15 beside labels in 14, with the restart bar below them.
TEST(PrintOrder, TheScreenShowsTheAnswersAndTheKeyBar) {
  TestRig rig;
  const OrderForm f = ExampleForm();
  TypeFirstPass(rig.terminal, f);
  rig.terminal.Type("ab");  // typed over the bar, not yet entered
  EXPECT_EQ(rig.Run(Step::To(StartOrderForm)), std::nullopt);
  Picture p(14, 0);
  const auto fields = PairFields(f);
  for (int i = 0; i < 8; ++i) {
    // Pairs take every second row, from row 1 for the first to row 15 for the eighth, and the rows
    // between must stay blank.
    const int row = 1 + 2 * i;
    const std::string label = kLabels[i];
    p.Text(row, 1, label, 14, 0).Text(row, 1 + static_cast<int>(label.size()), *fields[i], 15, 0);
  }
  // The typed "ab" has to be drawn last because it replaces two of the bar's underscores. It is
  // expected in 15 on 0, not in the bar's own colours.
  p.Text(17, 1, "Here are my 2 comment lines: ", 14, 0)
      .Text(19, 1, f.comment1, 15, 0)
      .Text(21, 1, f.comment2, 15, 0)
      .Text(23, 1, "_______________TO QUIT PRESS", 14, 1)
      .Text(23, 29, " <F1O>", 15, 1)
      .Text(23, 35, "_____TO RE-START PRESS", 14, 1)
      .Text(23, 57, " <", 15, 1)
      .Fill(23, 59, 59, 17, 15, 1)
      .Text(23, 60, "──┘>"_cp437, 15, 1)
      .Text(23, 64, "________________", 14, 1)
      .Text(23, 5, "ab", 15, 0);
  const Screen& s = rig.con.screen();
  EXPECT_EQ(p.Differences(s), "") << Dump(s);
  EXPECT_EQ(s.CursorRow(), 23);
  // Typing starts at column 5, so two characters leave the cursor at 7.
  EXPECT_EQ(s.Column(), 7);
}

// The second form differs in name, sysop and registration, so an answer left over from the first
// pass would show in the second letter.
TEST(PrintOrder, RestartAsksEverythingAgainAndPrintsASecondLetter) {
  OrderForm second = ExampleForm();
  second.bbs_name = "The Second Board";
  // The small letter asks for the registration number just as the capital does.
  second.registered = "y";
  second.registration_no = "W777";
  second.sysop = "John Roe";
  std::array<std::string, 4> second_listing = kExampleListing;
  second_listing[0] =
      "  The Second Board              555-555-1234     Springfield              OH";
  second_listing[1] =
      "  John Roe                      W777             14400                    40";

  TestRig rig;
  rig.con.AssignSoftKey(10, kQuitMarker + "\r");
  TypeFirstPass(rig.terminal, ExampleForm());
  rig.terminal.Type("again\r");  // anything but F10 restarts
  TypeAnotherPass(rig.terminal, second);
  rig.terminal.Press(testing::Keys("no<f10>"));  // F10 after typed text quits as well
  EXPECT_EQ(rig.Run(Step::To(StartOrderForm)), 0);
  // The second letter follows the first directly, with no form feed or other byte between them.
  EXPECT_EQ(rig.printer.bytes,
            LetterBytes(ExampleForm(), kExampleListing) + LetterBytes(second, second_listing));
  EXPECT_EQ(rig.printer.opens, 1);  // open from its first byte to the end of the run
  // The route is chosen once and survives the restart, which is why the second pass prints without
  // asking for it again.
  EXPECT_EQ(rig.program.route_choice, "1");
  EXPECT_EQ(RowWith(rig.con.screen(), "We thank you!"), 10);
}

TEST(PrintOrder, NoPrinterEndsAtTheLetterHead) {
  TestRig rig;
  // Redirected input keeps the error report from waiting for a key, and none is scripted here.
  rig.terminal.redirected = true;
  rig.printer.open_error = ENOENT;
  rig.program.route_choice = "1";
  rig.program.order_form = ExampleForm();
  EXPECT_EQ(rig.Run(Step::To(PrintOrder)), 1);
  const Screen& s = rig.con.screen();
  // Outside row 2 the screen must be blank in 14 on 0, so no label or answer was drawn before the
  // printer failed.
  Picture p(14, 0);
  // The report's row is left out of the picture, and its opening words are checked separately
  // below.
  p.Ignore(2, 1, 80);
  EXPECT_EQ(p.Differences(s), "") << Dump(s);
  EXPECT_EQ(testing::Text(s, 2, 1, 19), "Device unavailable ") << Dump(s);
  EXPECT_TRUE(rig.printer.bytes.empty());
}

}  // namespace
}  // namespace dyelist
