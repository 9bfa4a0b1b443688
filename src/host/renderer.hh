#pragma once
// Turns frames into the bytes that make a terminal show them: only the cells that changed since
// the last frame, every code page 437 code as its glyph (never a control byte), the VGA colours
// in the depth the terminal has, blink, and the text cursor with its shape.

#include <optional>
#include <string>

#include "host/colour_mode.hh"
#include "host/frame.hh"
#include "host/signals.hh"

namespace dyelist {

class Renderer {
 public:
  explicit Renderer(TerminalProfile profile) : profile_(profile) {}

  // Appends to `out` what turns the last frame rendered into `next`. The first frame after
  // construction or Invalidate clears the terminal and paints every cell.
  void Render(const Frame& next, std::string& out);

  // Forgets what the terminal shows (a resize, a return from suspension, a notice drawn over it).
  void Invalidate();

  // Shows rows `first_row` to `first_row` + `rows` - 1 of the frame from the terminal's top row:
  // a terminal of fewer rows sees the screen through this view. A new view paints afresh.
  void SetView(int first_row, int rows);

  // Appends what hands the terminal back with the last frame left on it: attributes reset, the
  // terminal's cursor at the console cursor, shown, in the terminal's own shape.
  void AppendHandBack(std::string& out) const;

  // What hands the terminal back when the frame's state is unknown (a crash, a suspension):
  // attributes and cursor reset, cursor below the frame.
  HandBackText EmergencyHandBack() const;

 private:
  struct Pen {
    int foreground = -1;  // 0-15
    int background = -1;  // 0-7
    bool blink = false;
  };

  void AppendPen(const Cell& cell, std::string& out);
  void AppendColour(int index, bool background, std::string& params) const;
  void AppendGlyph(std::uint8_t code, std::string& out) const;
  void AppendMove(int row, int column, std::string& out);
  void AppendShape(CursorShape shape, std::string& out);
  void AppendShapeReset(std::string& out) const;

  // The frame's row shown on the terminal's row `row` of the view.
  int FrameRow(int row) const { return row + first_row_ - 1; }
  bool InView(int frame_row) const {
    return frame_row >= first_row_ && frame_row < first_row_ + view_rows_;
  }

  TerminalProfile profile_;
  int first_row_ = 1;
  int view_rows_ = Screen::kRows;
  std::optional<Frame> shown_;  // nullopt: the terminal's content is unknown
  std::optional<Pen> pen_;      // nullopt: the terminal's attributes are unknown
  int row_ = 0;                 // where the terminal's cursor is; 0: unknown
  int column_ = 0;
  bool cursor_shown_ = true;  // conservative: hide it before the first frame
  std::optional<CursorShape> shape_;
};

// The xterm 256-colour index nearest to VGA colour `vga` (0-15), from the fixed part of that
// palette (16-255), which unlike 0-15 every terminal shows alike.
int Nearest256(int vga);

}  // namespace dyelist
