/*
 * Asks the questions of the order form one after another on a framed screen and stores each answer
 * in program.order_form. EnterForm draws the frame once, then walks the table from Questions() and
 * lets Ask draw, read and store each entry. The questions share the same few rows, so each drawing
 * has to cover what the one before it left there. PauseBeforePreview then clears those rows,
 * because PreviewListing draws into the same frame without clearing the screen.
 */
#include <array>
#include <string>
#include <string_view>

#include "console/draw_steps.hh"
#include "console/glyphs.hh"
#include "console/keys.hh"
#include "program/publisher.hh"
#include "program/steps.hh"

namespace dyelist {
namespace {

// Where every question text starts. The first text is 72 characters long and so ends in column 76,
// inside the frame's right side in column 79.
constexpr int kQuestionRow = 3;
constexpr int kQuestionColumn = 5;

// Texts drawn around a question: before its brackets, and after its answer's bell.
using Extra = void (*)(Console&);

// One entry of the form: where its answer is stored and where its parts are drawn. The
// initialisers in Questions() must name the members in this order, and a hook left out stays null
// and is skipped. The text is a view because it comes from literals; the bracket owns its
// characters because the comment brackets are built at run time.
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

// Drawn with the first question and left standing for the whole form; PauseBeforePreview blanks
// it.
void ShowFinishHint(Console& con) {
  Draw(con, {.fg = 11, .row = 5, .col = 27, .text = "Strike <CR> when finished"});
}

void ShowPhoneExample(Console& con) {
  Draw(con, {
                {.fg = 3, .row = 13, .col = 37, .text = "Example"},
                {.row = 14, .col = 34, .text = std::string(publisher::kBbsPhoneExample)},
            });
}

// Overprints both example lines with spaces at the positions ShowPhoneExample used, so the two
// must be changed together. The questions after the phone number do not draw on row 13 and would
// leave the example standing.
void HidePhoneExample(Console& con) {
  Draw(con, {
                {.fg = 3, .row = 13, .col = 37, .text = std::string(8, ' ')},
                {.row = 14, .col = 34, .text = std::string(12, ' ')},
            });
}

// Drawn with the first comment line and still standing for the second; row 4 is blanked in
// PauseBeforePreview.
void ShowMarkersNote(Console& con) {
  Draw(con, {.fg = 10,
             .row = 4,
             .col = 5,
             .text = "                ( Please remain within the markers )"});
}

// The table is built on the first call and kept, so the reference stays valid. Its order is the
// order of asking, and registered must come before registration_no because EnterForm looks at the
// first to decide on the second. An answer starts one column after its opening bracket: the phone
// bracket is drawn from column 25 with 8 leading spaces, so "[" falls in column 33 and the answer
// in 34. The registered question differs, as its answer follows "[Y/n]_".
const std::array<Question, 11>& Questions() {
  // 75 spaces and two brackets make 77 cells; drawn from column 2 they end in column 78, just
  // inside the frame's sides in columns 1 and 79.
  static const std::string kCommentBracket = "[" + std::string(75, ' ') + "]";
  static const std::array<Question, 11> questions = {{
      {.field = &OrderForm::bbs_name,
       .colour = 11,
       .text = "Enter the name of your BBS exactly as you want it to appear on the list ",
       .bracket_row = 12,
       .bracket_column = 25,
       .bracket = "[                           ]",
       .answer_row = 12,
       .answer_column = 26,
       .before = ShowFinishHint},
      {.field = &OrderForm::phone,
       .colour = 11,
       .text = "     Enter the phone number of your BBS, include the area code           ",
       .bracket_row = 12,
       .bracket_column = 25,
       .bracket = "        [            ]            ",
       .answer_row = 12,
       .answer_column = 34,
       .before = ShowPhoneExample,
       .after = HidePhoneExample},
      {.field = &OrderForm::city,
       .colour = 11,
       .text = " Enter the CITY in which your BBS is located (Do not enter the State)   ",
       .bracket_row = 12,
       .bracket_column = 25,
       .bracket = "      [                  ]        ",
       .answer_row = 12,
       .answer_column = 32},
      {.field = &OrderForm::state,
       .colour = 11,
       .text = "Enter the STATE in which your BBS is located ( Use 2 letter designator)",
       .bracket_row = 12,
       .bracket_column = 20,
       .bracket = "                  [  ]            ",
       .answer_row = 12,
       .answer_column = 39},
      {.field = &OrderForm::sysop,
       .colour = 11,
       .text = "     Enter the name of your BBS's SysOp ( Primary SysOp only )         ",
       .bracket_row = 12,
       .bracket_column = 25,
       .bracket = "[                           ]",
       .answer_row = 12,
       .answer_column = 26},
      {.field = &OrderForm::baud_rate,
       .colour = 11,
       .text = "          Enter the highest baud rate your BBS will accept            ",
       .bracket_row = 12,
       .bracket_column = 25,
       .bracket = "           [      ]          ",
       .answer_row = 12,
       .answer_column = 37},
      {.field = &OrderForm::disk_mb,
       .colour = 11,
       .text = "         Enter the capacity of your hard drive(s) in Megabytes        ",
       .bracket_row = 12,
       .bracket_column = 25,
       .bracket = "           [      ]          ",
       .answer_row = 12,
       .answer_column = 37},
      {.field = &OrderForm::registered,
       .colour = 11,
       .text = "        Is this Wildcat! BBS registered with Mustang Software?           ",
       .bracket_row = 12,
       .bracket_column = 25,
       .bracket = "             [Y/n]_         ",
       .answer_row = 12,
       .answer_column = 44},
      {.field = &OrderForm::registration_no,
       .colour = 11,
       .text = "               What is this Wildcat! BBS registration number?            ",
       .bracket_row = 12,
       .bracket_column = 25,
       .bracket = "           [       ]          ",
       .answer_row = 12,
       .answer_column = 37},
      {.field = &OrderForm::comment1,
       .colour = 10,
       .text = "      You may include two lines of comments concerning your BBS    ",
       .bracket_row = 12,
       .bracket_column = 2,
       .bracket = kCommentBracket,
       .answer_row = 12,
       .answer_column = 3,
       .before = ShowMarkersNote},
      {.field = &OrderForm::comment2,
       .colour = 10,
       .text = "",
       .bracket_row = 14,
       .bracket_column = 2,
       .bracket = kCommentBracket,
       .answer_row = 14,
       .answer_column = 3},
  }};
  return questions;
}

void DrawFrame(Console& con) {
  con.ClearScreen();
  con.SetColour(9, 0);
  con.ClearScreen();
  // The three pieces of the top line are 31, 15 and 33 cells wide, 79 together, which is also the
  // width of the side rows. A longer title needs an equally shorter run of line characters.
  Draw(con, {
                {.fg = 9,
                 .bg = 0,
                 .text = "╔"_cp437 + Repeat(29, glyph::kDoubleHorizontal) + "╡"_cp437,
                 .line_end = false},
                {.fg = 12, .text = " INCLUSION FORM", .line_end = false},
                {.fg = 9, .text = "  ╞"_cp437 + Repeat(29, glyph::kDoubleHorizontal) + "╗"_cp437},
            });
  // Rows 2-22; character 255 paints the inside without showing anything.
  const std::string side = "║"_cp437 + Repeat(77, glyph::kBlank) + "║"_cp437;
  // Each step ends its line, so these 21 rows follow the top line without cursor moves and leave
  // the cursor on row 23 for the bottom line.
  for (int row = 2; row <= 22; ++row) Draw(con, {.fg = 9, .text = side});
  // 3, 19 and 57 cells, again 79 together.
  Draw(con, {
                {.fg = 9, .text = "╚═╡"_cp437, .line_end = false},
                {.fg = 1, .text = " ZEPHRA ENTERPRISES", .line_end = false},
                {.fg = 9, .text = " ╞"_cp437 + Repeat(54, glyph::kDoubleHorizontal) + "╝"_cp437},
            });
}

// Only these two answers mean the BBS is not registered.
bool IsNotRegistered(const std::string& answer) {
  // Any other answer counts as registered, an empty one or "No" included, and the number is then
  // asked.
  return answer == "N" || answer == "n";
}

// Draws one question, reads its answer and stores it through the member pointer, replacing what
// the field held. The order matters: the bracket is drawn before the cursor is placed, since
// drawing moves the cursor, and the after hook runs once the answer is in.
void Ask(Console& con, OrderForm& form, const Question& q) {
  // The second comment line has no text of its own, so the text of the first stays on the screen
  // for both.
  if (!q.text.empty()) {
    Draw(
        con,
        {.fg = q.colour, .row = kQuestionRow, .col = kQuestionColumn, .text = std::string(q.text)});
  }
  if (q.before != nullptr) q.before(con);
  Draw(con, {.fg = 14, .row = q.bracket_row, .col = q.bracket_column, .text = q.bracket});
  con.SetColour(15);
  con.MoveCursor(q.answer_row, q.answer_column);
  form.*q.field = WithoutQuitMarker(con.ReadLine());
  con.PutLine(Char(chr::kBell));
  if (q.after != nullptr) q.after(con);
}

// After the last answer: blank the hint and the brackets, wait for Enter, drop type-ahead.
void PauseBeforePreview(Console& con) {
  // The comment rows are blanked over 77 cells from column 2, exactly the width of the comment
  // brackets, which leaves the frame's sides standing. Row 5 must be empty because the plain
  // listing starts there, and row 14 because the coloured listing crosses it.
  Draw(con, {
                {.fg = 15,
                 .row = 3,
                 .col = 5,
                 .text = "      Strike <CR> now to see what your BBS listing will look like      "},
                {.fg = 12, .row = 12, .col = 2, .text = std::string(77, ' ')},
                {.fg = 12, .row = 14, .col = 2, .text = std::string(77, ' ')},
                {.fg = 12, .row = 4, .col = 5, .text = std::string(69, ' ')},
                {.fg = 12, .row = 5, .col = 5, .text = std::string(69, ' ')},
            });
  con.MoveCursor(3, 73);
  // What is typed here is ignored; the call only waits.
  con.ReadItem("");
  // Keys still waiting would otherwise be taken as the answer to the next prompt, so they are read
  // until none is left.
  while (!con.PollKey().empty()) {
  }
}

}  // namespace

// Runs again when the operator restarts from the printed order. Old answers are still in the form
// then, but each field is assigned anew on the way through, registration_no on either branch.
Step EnterForm(Program& program, int) {
  Console& con = program.con;
  OrderForm& form = program.order_form;
  DrawFrame(con);
  for (const Question& q : Questions()) {
    // An unregistered BBS has no number to give, so the question is skipped and a fixed text takes
    // its place. With registered "n", the listing and the letter show TEST-DRIVE where the number
    // would stand.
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
