#pragma once
// The 25x80 colour text screen: cells, cursor with its column-81 state, current colours, the
// scrolling area of rows 1-24, and the character table of the PC console.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "console/text_channel.hh"

namespace dyelist {

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t foreground = 7;  // 0-31; 16-31 blink
  std::uint8_t background = 0;  // 0-15; 8-15 show as 0-7

  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape { kUnderline, kHalfBlock };

class Screen final : public TextChannel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kScrollRows = 24;

  Screen();

  // Writes one character by the console's character table (glyph, bell, tab, line feed, ...).
  void WriteChar(std::uint8_t code);

  // Writes the characters of `text` without the room check (the prompt of the line editor).
  void Write(std::string_view text) override;
  void LineEnd() override;

  // Writes a number as one Put: sign position, digits, one trailing space.
  void PutNumber(float value);

  void SetColour(int foreground);
  void SetColour(int foreground, int background);
  void MoveCursor(int row, int column);
  void ClearScreen();

  // Puts the cursor anywhere, the full-row state (column 81) included: the line editor's echo.
  void PlaceCursor(int row, int column);

  int Column() const override { return column_; }
  int LineWidth() const override { return kColumns; }

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  int CursorRow() const { return row_; }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }

  // The text cursor, shown only while the line editor runs.
  bool CursorVisible() const { return cursor_visible_; }
  CursorShape Shape() const { return shape_; }
  void ShowCursor(CursorShape shape);
  void HideCursor();

  // Called when a bell character is written, before anything else changes.
  void SetBellHandler(std::function<void()> handler) { bell_handler_ = std::move(handler); }

  // Counts every change of what a frame shows; a renderer redraws only when it moved.
  std::uint64_t Revision() const { return revision_; }
  // Counts the scrolls of rows 1-24, so that the line editor can follow its entry upwards.
  std::uint64_t ScrollCount() const { return scroll_count_; }

 private:
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  void PutGlyph(std::uint8_t code);
  void ScrollUp();
  void Fill(int first_row, int last_row);

  std::array<Cell, kRows * kColumns> cells_{};
  int row_ = 1;
  int column_ = 1;  // 81: column 80 has just been written
  std::uint8_t foreground_ = 7;
  std::uint8_t background_ = 0;
  bool cursor_visible_ = false;
  CursorShape shape_ = CursorShape::kUnderline;
  std::function<void()> bell_handler_;
  std::uint64_t revision_ = 0;
  std::uint64_t scroll_count_ = 0;
};

}  // namespace dyelist
