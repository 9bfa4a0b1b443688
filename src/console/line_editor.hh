#pragma once
// The one-line editor behind ReadItem and ReadLine.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys.hh"

namespace dyelist {

class Keyboard;
class Screen;

class LineEditor {
 public:
  static constexpr std::size_t kMaxEntry = 255;

  LineEditor(Screen& screen, Keyboard& keyboard);

  // Writes the prompt, edits an entry until Enter, ends the line and returns the parsed item;
  // an entry that does not parse is answered with "Redo from start" and read again.
  std::string ReadItem(std::string_view prompt);

  // Edits an entry until Enter, ends the line and returns the entry unchanged.
  std::string ReadLine();

  // The item in an entry, or nothing when the entry must be typed again.
  static std::optional<std::string> ParseItem(std::string_view entry);

 private:
  struct Position {
    int row;
    int column;  // 81: the row is full
  };

  std::string Edit();
  void Handle(Key key);
  void Type(std::uint8_t c);
  void Echo();
  Position PlaceOf(std::size_t index) const;
  void ShowCursor();

  Screen& screen_;
  Keyboard& keyboard_;

  // The entry being edited.
  std::string entry_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
  bool done_ = false;
  Position start_{1, 1};
  std::size_t shown_length_ = 0;
};

}  // namespace dyelist
