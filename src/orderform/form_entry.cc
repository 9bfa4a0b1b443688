#include <array>
#include <string>
#include <string_view>

#include "console/draw_steps.hh"
#include "console/keys.hh"
#include "orderform/glyph_text.hh"
#include "program/publisher.hh"
#include "program/steps.hh"

namespace dyelist {
namespace {

constexpr unsigned char kBlank = 255;
constexpr int kQuestionRow = 3;
constexpr int kQuestionColumn = 5;

// Texts drawn around a question: before its brackets, and after its answer's bell.
using Extra = void (*)(Console&);

struct Question {
  std::string OrderForm::*field;
  int colour;             // of the question text
  std::string_view text;  // empty: no question text (the second comment line)
  int bracket_row;
  int bracket_column;
  std::string bracket;  // its spaces blank the previous bracket and answer
  int answer_row;
  int answer_column;
  Extra before = nullptr;  // after the question text, before the brackets
  Extra after = nullptr;   // after the bell
};

void ShowFinishHint(Console& con) {
  Draw(con, {11, kKeep, 5, 27, "Strike <CR> when finished"});
}

void ShowPhoneExample(Console& con) {
  Draw(con, {
                {3, kKeep, 13, 37, "Example"},
                {kKeep, kKeep, 14, 34, std::string(publisher::kBbsPhoneExample)},
            });
}

void HidePhoneExample(Console& con) {
  Draw(con, {
                {3, kKeep, 13, 37, std::string(8, ' ')},
                {kKeep, kKeep, 14, 34, std::string(12, ' ')},
            });
}

void ShowMarkersNote(Console& con) {
  Draw(con, {10, kKeep, 4, 5, "                ( Please remain within the markers )"});
}

const std::array<Question, 11>& Questions() {
  static const std::string kCommentBracket = "[" + std::string(75, ' ') + "]";
  static const std::array<Question, 11> questions = {{
      {&OrderForm::bbs_name, 11,
       "Enter the name of your BBS exactly as you want it to appear on the list ", 12, 25,
       "[                           ]", 12, 26, ShowFinishHint},
      {&OrderForm::phone, 11,
       "     Enter the phone number of your BBS, include the area code           ", 12, 25,
       "        [            ]            ", 12, 34, ShowPhoneExample, HidePhoneExample},
      {&OrderForm::city, 11,
       " Enter the CITY in which your BBS is located (Do not enter the State)   ", 12, 25,
       "      [                  ]        ", 12, 32},
      {&OrderForm::state, 11,
       "Enter the STATE in which your BBS is located ( Use 2 letter designator)", 12, 20,
       "                  [  ]            ", 12, 39},
      {&OrderForm::sysop, 11,
       "     Enter the name of your BBS's SysOp ( Primary SysOp only )         ", 12, 25,
       "[                           ]", 12, 26},
      {&OrderForm::baud_rate, 11,
       "          Enter the highest baud rate your BBS will accept            ", 12, 25,
       "           [      ]          ", 12, 37},
      {&OrderForm::disk_mb, 11,
       "         Enter the capacity of your hard drive(s) in Megabytes        ", 12, 25,
       "           [      ]          ", 12, 37},
      {&OrderForm::registered, 11,
       "        Is this Wildcat! BBS registered with Mustang Software?           ", 12, 25,
       "             [Y/n]_         ", 12, 44},
      {&OrderForm::registration_no, 11,
       "               What is this Wildcat! BBS registration number?            ", 12, 25,
       "           [       ]          ", 12, 37},
      {&OrderForm::comment1, 10,
       "      You may include two lines of comments concerning your BBS    ", 12, 2,
       kCommentBracket, 12, 3, ShowMarkersNote},
      {&OrderForm::comment2, 10, "", 14, 2, kCommentBracket, 14, 3},
  }};
  return questions;
}

void DrawFrame(Console& con) {
  con.ClearScreen();
  con.SetColour(9, 0);
  con.ClearScreen();
  Draw(con, {
                {9, 0, kKeep, kKeep, Cp437("╔") + Repeat(29, 205) + Cp437("╡"), false},
                {12, kKeep, kKeep, kKeep, " INCLUSION FORM", false},
                {9, kKeep, kKeep, kKeep, Cp437("  ╞") + Repeat(29, 205) + Cp437("╗")},
            });
  // Rows 2-22; character 255 paints the inside without showing anything.
  const std::string side = Cp437("║") + Repeat(77, kBlank) + Cp437("║");
  for (int row = 2; row <= 22; ++row) Draw(con, {9, kKeep, kKeep, kKeep, side});
  Draw(con, {
                {9, kKeep, kKeep, kKeep, Cp437("╚═╡"), false},
                {1, kKeep, kKeep, kKeep, " ZEPHRA ENTERPRISES", false},
                {9, kKeep, kKeep, kKeep, Cp437(" ╞") + Repeat(54, 205) + Cp437("╝")},
            });
}

// Only these two answers mean the BBS is not registered.
bool IsNotRegistered(const std::string& answer) {
  return answer == "N" || answer == "n";
}

void Ask(Console& con, OrderForm& form, const Question& q) {
  if (!q.text.empty()) {
    Draw(con, {q.colour, kKeep, kQuestionRow, kQuestionColumn, std::string(q.text)});
  }
  if (q.before != nullptr) q.before(con);
  Draw(con, {14, kKeep, q.bracket_row, q.bracket_column, q.bracket});
  con.SetColour(15);
  con.MoveCursor(q.answer_row, q.answer_column);
  form.*q.field = con.ReadLine();
  con.PutLine(Char(chr::kBell));
  if (q.after != nullptr) q.after(con);
}

// After the last answer: blank the hint and the brackets, wait for Enter, drop type-ahead.
void PauseBeforePreview(Console& con) {
  Draw(con, {
                {15, kKeep, 3, 5,
                 "      Strike <CR> now to see what your BBS listing will look like      "},
                {12, kKeep, 12, 2, std::string(77, ' ')},
                {12, kKeep, 14, 2, std::string(77, ' ')},
                {12, kKeep, 4, 5, std::string(69, ' ')},
                {12, kKeep, 5, 5, std::string(69, ' ')},
            });
  con.MoveCursor(3, 73);
  con.ReadItem("");
  while (!con.PollKey().empty()) {
  }
}

}  // namespace

Step EnterForm(Program& program, int) {
  Console& con = program.con;
  OrderForm& form = program.order_form;
  DrawFrame(con);
  for (const Question& q : Questions()) {
    if (q.field == &OrderForm::registration_no && IsNotRegistered(form.registered)) {
      form.registration_no = "TEST-DRIVE";
      continue;
    }
    Ask(con, form, q);
  }
  PauseBeforePreview(con);
  return Step::To(PreviewListing);
}

}  // namespace dyelist
