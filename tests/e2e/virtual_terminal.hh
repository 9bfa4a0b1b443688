#pragma once
// A terminal emulator (libvterm) that reads what the program writes, for end-to-end and
// renderer tests: cells as code page 437 codes and VGA colour numbers, the cursor, and the bytes
// the emulator answers to queries.
//
// Colours read back exactly when the program sent direct colour (COLORTERM=truecolor) or one of
// the 16 ANSI colours; 256-colour indices are read back through the renderer's nearest colours.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace dyelist::e2e {

struct ShownCell {
  std::uint8_t code = ' ';  // the code page 437 code of the glyph; '?' when it has none
  int foreground = -1;      // VGA colour 0-15; -1: the terminal's default or not a VGA colour
  int background = -1;
  bool blink = false;

  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

class VirtualTerminal {
 public:
  VirtualTerminal(int rows, int columns);
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  // Bytes from the program.
  void Feed(std::string_view bytes);
  void Resize(int rows, int columns);
  // Where the emulator's answers to queries (DSR, DA, DECRQM) go; they must reach the program.
  void OnAnswer(std::function<void(std::string_view)> answer) { answer_ = std::move(answer); }

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  // Row and column count from 1.
  ShownCell Cell(int row, int column) const;
  // The codes of row `row`, columns `first` to `last`.
  std::string Text(int row, int first = 1, int last = -1) const;
  // True when the cells from `column` on hold `text` (code page 437) in these colours.
  bool TextIs(int row, int column, std::string_view text, int foreground, int background) const;
  // True when row `row` contains `text` anywhere.
  bool RowContains(int row, std::string_view text) const;
  // True when some row contains `text`.
  bool Contains(std::string_view text) const;
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursor_visible_; }
  // VTERM_PROP_CURSORSHAPE_* (1 block, 2 underline, 3 bar).
  int CursorShape() const { return cursor_shape_; }
  // The screen as UTF-8 text, for failure messages.
  std::string Dump() const;

 private:
  friend struct VirtualTerminalCallbacks;

  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
  bool cursor_visible_ = true;
  int cursor_shape_ = 1;
  std::function<void(std::string_view)> answer_;
  std::string unfinished_;  // the start of a UTF-8 sequence whose end has not come yet
};

}  // namespace dyelist::e2e
