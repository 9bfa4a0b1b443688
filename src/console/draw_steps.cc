#include "console/draw_steps.hh"

#include "console/console.hh"

namespace dyelist {

void Draw(Console& con, const DrawStep& step) {
  if (step.foreground != kKeep) {
    if (step.background != kKeep) {
      con.SetColour(step.foreground, step.background);
    } else {
      con.SetColour(step.foreground);
    }
  }
  if (step.row != kKeep) con.MoveCursor(step.row, step.column);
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
