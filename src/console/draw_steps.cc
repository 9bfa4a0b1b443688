/*
 * Runs drawing steps in order, each setting colours and cursor before its text, which depends on
 * both.
 */
#include "console/draw_steps.hh"

#include "console/console.hh"

namespace dyelist {

void Draw(Console& con, const DrawStep& step) {
  // A background given without a foreground has no effect.
  if (step.fg != kKeep) {
    if (step.bg != kKeep) {
      con.SetColour(step.fg, step.bg);
    } else {
      con.SetColour(step.fg);
    }
  }
  if (step.row != kKeep) con.MoveCursor(step.row, step.col);
  if (step.line_end) {
    con.PutLine(step.text);
  } else {
    con.Put(step.text);
  }
}

void Draw(Console& con, std::initializer_list<DrawStep> steps) {
  for (const DrawStep& step : steps) Draw(con, step);
}

}  // namespace dyelist
