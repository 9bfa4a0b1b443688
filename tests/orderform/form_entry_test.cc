/*
 * Types answers into the order form and checks the screen, the stored answers and the bells. The
 * expected screen comes from a table of questions: the frame is laid down first, then each
 * question's prompt, brackets and answer are drawn over it in the order they are asked, so
 * leftovers of earlier questions are expected as well. Each run starts at EnterForm with its keys
 * already queued and stops when the program wants a key that is not there. Some tests go past the
 * last answer, to the pause after the form and the preview behind it.
 */
#include <gtest/gtest.h>

#include "console/glyphs.hh"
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
using testing::Text;
using testing::TextIs;

// Where one question draws. The answer column is the cell after the opening bracket: for the phone
// number the string starts at column 25 and has 8 blanks before its bracket at 33, so typing
// starts at 34. Question 8 differs: its answer follows the underscore at 43.
struct QuestionRow {
  const char* text;  // nullptr: none
  int colour;
  int bracket_row, bracket_column;
  std::string bracket;
  int answer_row, answer_column;
};

// 77 cells wide, so from column 2 it reaches 78 and leaves the frame's sides at 1 and 79 alone. It
// must stand before kQuestions, which copies it during initialisation.
const std::string kCommentBracket = "[" + std::string(75, ' ') + "]";

// In the order asked, question n at index n - 1. The blanks around texts and brackets count: they
// cover what the previous question left on the same row. The second comment line has no text of
// its own, since question 10's prompt stays up for both.
const QuestionRow kQuestions[] = {
    {"Enter the name of your BBS exactly as you want it to appear on the list ", 11, 12, 25,
     "[                           ]", 12, 26},
    {"     Enter the phone number of your BBS, include the area code           ", 11, 12, 25,
     "        [            ]            ", 12, 34},
    {" Enter the CITY in which your BBS is located (Do not enter the State)   ", 11, 12, 25,
     "      [                  ]        ", 12, 32},
    {"Enter the STATE in which your BBS is located ( Use 2 letter designator)", 11, 12, 20,
     "                  [  ]            ", 12, 39},
    {"     Enter the name of your BBS's SysOp ( Primary SysOp only )         ", 11, 12, 25,
     "[                           ]", 12, 26},
    {"          Enter the highest baud rate your BBS will accept            ", 11, 12, 25,
     "           [      ]          ", 12, 37},
    {"         Enter the capacity of your hard drive(s) in Megabytes        ", 11, 12, 25,
     "           [      ]          ", 12, 37},
    {"        Is this Wildcat! BBS registered with Mustang Software?           ", 11, 12, 25,
     "             [Y/n]_         ", 12, 44},
    {"               What is this Wildcat! BBS registration number?            ", 11, 12, 25,
     "           [       ]          ", 12, 37},
    {"      You may include two lines of comments concerning your BBS    ", 10, 12, 2,
     kCommentBracket, 12, 3},
    {nullptr, 10, 14, 2, kCommentBracket, 14, 3},
};

const char kMarkers[] = "                ( Please remain within the markers )";

// Short answers that fit their brackets, with question 9 asked.
std::vector<std::string> ShortAnswers() {
  return {"The Example Board",
          "555-555-1234",
          "Springfield",
          "OH",
          "Jane Doe",
          "14400",
          "40",
          "Y",
          "W12345",
          "Files, games and message areas",
          "Open 24 hours"};
}

// The inside is filled with character 255, which looks blank but is not the space that later
// erasing writes. The top row joins up as columns 1-31, 32-46 and 47-79, the bottom one as 1-3,
// 4-22 and 23-79.
Picture FramePicture() {
  Picture p(9, 0);
  p.Text(1, 1, "╔"_cp437 + std::string(29, '\xCD') + "╡"_cp437, 9, 0)
      .Text(1, 32, " INCLUSION FORM", 12, 0)
      .Text(1, 47, "  ╞"_cp437 + std::string(29, '\xCD') + "╗"_cp437, 9, 0);
  for (int row = 2; row <= 22; ++row) {
    p.Text(row, 1, "║"_cp437, 9, 0).Fill(row, 2, 78, 255, 9, 0).Text(row, 79, "║"_cp437, 9, 0);
  }
  p.Text(23, 1, "╚═╡"_cp437, 9, 0)
      .Text(23, 4, " ZEPHRA ENTERPRISES", 1, 0)
      .Text(23, 23, " ╞"_cp437 + std::string(54, '\xCD') + "╝"_cp437, 9, 0);
  return p;
}

// The form screen while question `waiting` (1-11) waits, after `answers` to the earlier ones.
Picture FormPicture(int waiting, const std::vector<std::string>& answers) {
  // Drawing order matters, as later text replaces earlier text in the same cells. Question 2's
  // brackets, for instance, cover columns 25-58 of row 12 and with them the name typed at 26.
  Picture p = FramePicture();
  for (int n = 1; n <= waiting; ++n) {
    const QuestionRow& q = kQuestions[n - 1];
    if (q.text != nullptr) p.Text(3, 5, q.text, q.colour, 0);
    if (n == 1) p.Text(5, 27, "Strike <CR> when finished", 11, 0);
    if (n == 2) {
      p.Text(13, 37, "Example", 3, 0).Text(14, 34, publisher::kBbsPhoneExample, 3, 0);
    }
    if (n == 10) p.Text(4, 5, kMarkers, 10, 0);
    p.Text(q.bracket_row, q.bracket_column, q.bracket, 14, 0);
    // The waiting question shows its brackets but no answer, so only waiting - 1 answers are read
    // and an empty list will do for question 1.
    if (n == waiting) break;
    p.Text(q.answer_row, q.answer_column, answers[static_cast<std::size_t>(n - 1)], 15, 0);
    // The phone example is up only while question 2 waits; its answer wipes it with blanks.
    if (n == 2) p.Text(13, 37, std::string(8, ' '), 3, 0).Text(14, 34, std::string(12, ' '), 3, 0);
  }
  return p;
}

TEST(EnterForm, EveryQuestionCellByCell) {
  const std::vector<std::string> answers = ShortAnswers();
  for (int waiting = 1; waiting <= 11; ++waiting) {
    TestRig rig;
    for (int n = 1; n < waiting; ++n) rig.terminal.Type(answers[n - 1] + "\r");
    // No exit status: the form is still waiting when the keys run out, which is the moment the
    // screen is checked.
    EXPECT_EQ(rig.Run(Step::To(EnterForm)), std::nullopt);
    const Screen& s = rig.con.screen();
    EXPECT_EQ(FormPicture(waiting, answers).Differences(s), "") << "question " << waiting << "\n"
                                                                << Dump(s);
    const QuestionRow& q = kQuestions[waiting - 1];
    EXPECT_EQ(s.CursorRow(), q.answer_row) << waiting;
    EXPECT_EQ(s.Column(), q.answer_column) << waiting;
    EXPECT_EQ(s.Foreground(), 15) << waiting;
    EXPECT_EQ(s.Background(), 0) << waiting;
    // One bell for each answer entered, none yet for the question that waits.
    EXPECT_EQ(rig.terminal.bells, waiting - 1) << waiting;
  }
}

TEST(EnterForm, PauseBlanksHintAndBracketsThenDropsTypeAhead) {
  const std::vector<std::string> answers = ShortAnswers();
  TestRig rig;
  for (const std::string& a : answers) rig.terminal.Type(a + "\r");
  EXPECT_EQ(rig.Run(Step::To(EnterForm)), std::nullopt);
  Picture pause = FormPicture(11, answers);
  // FormPicture leaves out the waiting answer, so it is added first and the blanks go over it. The
  // 77 blanks from column 2 clear both comment rows from side to side; the 69 from column 5 clear
  // the hint and the marker line.
  pause.Text(14, 3, answers[10], 15, 0)
      .Text(3, 5, "      Strike <CR> now to see what your BBS listing will look like      ", 15, 0)
      .Text(12, 2, std::string(77, ' '), 12, 0)
      .Text(14, 2, std::string(77, ' '), 12, 0)
      .Text(4, 5, std::string(69, ' '), 12, 0)
      .Text(5, 5, std::string(69, ' '), 12, 0);
  const Screen& s = rig.con.screen();
  EXPECT_EQ(pause.Differences(s), "") << Dump(s);
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.Column(), 73);
  EXPECT_EQ(s.Foreground(), 12);
  EXPECT_EQ(rig.terminal.bells, 11);

  // Keys typed ahead of the pause's Enter are its answer; those after it are dropped.
  TestRig ahead;
  for (const std::string& a : answers) ahead.terminal.Type(a + "\r");
  ahead.terminal.Type("xyz\rqw");
  EXPECT_EQ(ahead.Run(Step::To(EnterForm)), std::nullopt);
  const Screen& t = ahead.con.screen();
  EXPECT_TRUE(TextIs(t, 3, 73, "xyz", 12, 0)) << Dump(t);
  // The empty queue shows that "qw" was taken, and the blank cells at the preview's prompt show
  // that it was not used as an answer there.
  EXPECT_EQ(ahead.terminal.KeysLeft(), 0U);
  // Waiting at the preview's own pause with nothing typed.
  EXPECT_EQ(t.CursorRow(), 11);
  EXPECT_EQ(t.Column(), 73);
  EXPECT_EQ(Text(t, 11, 73, 76), "    ");
}

TEST(EnterForm, OnlyNAndNSkipTheRegistrationNumber) {
  const std::vector<std::string> answers = ShortAnswers();
  struct Case {
    const char* registered;
    bool asked;
  } cases[] = {{"N", false}, {"n", false}, {"NO", true}, {"no", true}, {"Y", true}, {"", true}};
  for (const Case& c : cases) {
    // Right after question 8.
    TestRig rig;
    for (int n = 1; n <= 7; ++n) rig.terminal.Type(answers[n - 1] + "\r");
    rig.terminal.Type(std::string(c.registered) + "\r");
    EXPECT_EQ(rig.Run(Step::To(EnterForm)), std::nullopt);
    const Screen& s = rig.con.screen();
    // Index 8 is question 9, the registration number; index 9 is the comments. An empty answer
    // counts as registered and so leads to question 9.
    const QuestionRow& next = kQuestions[c.asked ? 8 : 9];
    EXPECT_TRUE(TextIs(s, 3, 5, next.text, next.colour, 0)) << c.registered << Dump(s);
    EXPECT_EQ(rig.terminal.bells, 8) << c.registered;

    // The whole form.
    TestRig full;
    OrderForm form = testing::ExampleForm();
    form.registered = c.registered;
    // Differs from TEST-DRIVE, so the stored value tells a typed number from the one filled in
    // when the question is skipped.
    form.registration_no = "R-77";
    testing::TypeForm(full.terminal, form);
    EXPECT_EQ(full.Run(Step::To(EnterForm)), std::nullopt);
    const OrderForm& got = full.program.order_form;
    EXPECT_EQ(got.registration_no, c.asked ? "R-77" : "TEST-DRIVE") << c.registered;
    EXPECT_EQ(got.registered, c.registered);
    // If question 9 were asked or skipped wrongly, the remaining answers would each land one
    // question off, and the comments would show it.
    EXPECT_EQ(got.comment1, form.comment1) << c.registered;
    EXPECT_EQ(got.comment2, form.comment2) << c.registered;
    EXPECT_EQ(full.terminal.bells, c.asked ? 11 : 10) << c.registered;
  }
}

TEST(EnterForm, AnswersAreTakenAsTyped) {
  struct Case {
    const char* name;
    const char* keys;
    std::string stored;
  } cases[] = {
      {"blanks, commas and quotes", " \"A, B\" <ret>", " \"A, B\" "},
      // F10 does not quit here: it ends the answer as Enter does, without its marker.
      {"F10", "<f10>", ""},
      {"F10 after text", "NA<f10>", "NA"},
      {"the marker inside text", "\xF7x<ret>", "\xF7x"},
      {"empty", "<ret>", ""},
  };
  for (const Case& c : cases) {
    TestRig rig;
    // The key carries the marker and Enter, yet "NA" and F10 store just "NA". A marker typed as an
    // ordinary character is kept, as the fourth case shows.
    rig.con.AssignSoftKey(10, kQuitMarker + "\r");
    rig.terminal.Press(testing::Keys(c.keys));
    EXPECT_EQ(rig.Run(Step::To(EnterForm)), std::nullopt) << c.name;
    EXPECT_EQ(rig.program.order_form.bbs_name, c.stored) << c.name;
    // The form went on to the phone number.
    EXPECT_TRUE(TextIs(rig.con.screen(), 3, 5, kQuestions[1].text, 11, 0)) << c.name;
  }
}

TEST(EnterForm, LongAnswerIsKeptWholeAndRunsPastItsBrackets) {
  std::string name;
  // Letters that run on from A to Z make a shifted piece visible. From column 26, row 12 holds 55
  // of the 60, to column 80; the last five, DEFGH, go to row 13. Question 2 then covers up to
  // column 58, so the first letter still to be seen is number 33, an H at column 59.
  for (int i = 0; i < 60; ++i) name.push_back(static_cast<char>('A' + i % 26));
  TestRig rig;
  rig.terminal.Type(name + "\r");
  EXPECT_EQ(rig.Run(Step::To(EnterForm)), std::nullopt);
  EXPECT_EQ(rig.program.order_form.bbs_name, name);
  const Screen& s = rig.con.screen();
  // From column 26 to the end of row 12 and on at row 13; question 2's brackets cover 25-58.
  EXPECT_TRUE(TextIs(s, 12, 59, name.substr(33, 22), 15, 0)) << Dump(s);
  EXPECT_TRUE(TextIs(s, 13, 1, name.substr(55), 15, 0)) << Dump(s);

  // The line editor's limit is the only one.
  TestRig longest;
  OrderForm form;
  form.comment1 = std::string(300, 'x');
  testing::TypeForm(longest.terminal, form);
  EXPECT_EQ(longest.Run(Step::To(EnterForm)), std::nullopt);
  // Of 300 characters the first 255 are kept and the other 45 dropped, and the Enter after them
  // still ends the answer.
  EXPECT_EQ(longest.program.order_form.comment1, std::string(255, 'x'));
}

TEST(EnterForm, EveryPassStartsCleanAndReplacesEveryAnswer) {
  // Since the typed answers are empty apart from the registration reply, an "old" that survives
  // can only be a field the form failed to replace. Both N and Y are run because the registration
  // number is set by a different path in each.
  OrderForm old;
  for (std::string* f :
       {&old.bbs_name, &old.phone, &old.city, &old.state, &old.sysop, &old.baud_rate, &old.disk_mb,
        &old.registered, &old.registration_no, &old.comment1, &old.comment2}) {
    *f = "old";
  }
  for (const char* registered : {"N", "Y"}) {
    TestRig rig;
    rig.program.order_form = old;
    rig.program.route_choice = "1";
    rig.con.SetColour(15, 1);  // what the printed order's prompt left
    rig.con.ClearScreen();
    OrderForm typed;  // every answer empty
    typed.registered = registered;
    testing::TypeForm(rig.terminal, typed);
    EXPECT_EQ(rig.Run(Step::To(EnterForm)), std::nullopt);
    OrderForm want = typed;
    if (want.registered == "N") want.registration_no = "TEST-DRIVE";
    const OrderForm& got = rig.program.order_form;
    EXPECT_EQ(got.bbs_name, want.bbs_name);
    EXPECT_EQ(got.phone, want.phone);
    EXPECT_EQ(got.city, want.city);
    EXPECT_EQ(got.state, want.state);
    EXPECT_EQ(got.sysop, want.sysop);
    EXPECT_EQ(got.baud_rate, want.baud_rate);
    EXPECT_EQ(got.disk_mb, want.disk_mb);
    EXPECT_EQ(got.registration_no, want.registration_no) << registered;
    EXPECT_EQ(got.comment1, want.comment1);
    EXPECT_EQ(got.comment2, want.comment2);
    // The route was chosen before the form and is not one of its answers, so it must come through
    // unchanged.
    EXPECT_EQ(rig.program.route_choice, "1");
  }
  // And the frame is drawn afresh over whatever was there.
  TestRig again;
  again.con.SetColour(15, 1);
  again.con.ClearScreen();
  EXPECT_EQ(again.Run(Step::To(EnterForm)), std::nullopt);
  // Compares the whole screen, so a cell still in the earlier colours would show as a difference.
  EXPECT_EQ(FormPicture(1, {}).Differences(again.con.screen()), "");
}

}  // namespace
}  // namespace dyelist
