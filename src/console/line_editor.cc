/*
 * Reads one line of typing with on-screen editing, and turns it into a single item where the
 * caller wants one. Edit notes where the screen cursor stands, then passes key after key to
 * Handle, which looks up the key's rule, changes the text and cursor index, and has the whole
 * entry drawn again from its start. The entry, the cursor index, the insert mode and the start
 * position are shared by these steps and set afresh for each line. ReadItem repeats prompt and
 * editing until ParseItem accepts the entry, while ReadLine returns it as typed.
 */
#include "console/line_editor.hh"

#include "console/keyboard.hh"
#include "console/screen.hh"

namespace dyelist {
namespace {

constexpr std::uint8_t kCtrlB = 2, kCtrlE = 5, kCtrlF = 6, kCtrlK = 11, kCtrlN = 14, kCtrlR = 18,
                       kCtrlU = 21;

constexpr Key X(std::uint8_t scan) {
  return Key::Extended(scan);
}
constexpr Key C(std::uint8_t code) {
  return Key::Char(code);
}

enum class EditAction {
  kType,
  kEnter,
  kBackspace,
  kDelete,
  kTab,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kWordLeft,
  kWordRight,
  kErase,
  kEraseToEnd,
  kToggleInsert,
  kIgnore,
  kRefuse,  // the bell, and the entry stays as it is
};

// Control keys that stand for a PC key.
struct Alias {
  Key typed;
  Key means;
};
// RuleFor goes through this table once, and no meaning here is itself a typed key of the table, so
// a key is translated at most one time.
constexpr Alias kAliases[] = {
    {C(kCtrlK), X(scan::kHome)},      {C(kCtrlN), X(scan::kEnd)}, {C(kCtrlB), X(scan::kCtrlLeft)},
    {C(kCtrlF), X(scan::kCtrlRight)}, {C(kCtrlU), C(chr::kEsc)},  {C(kCtrlE), X(scan::kCtrlEnd)},
    {C(kCtrlR), X(scan::kIns)},
};

// The editing keys: what each does, and whether it switches back to overwrite mode.
struct EditRule {
  Key key;
  EditAction action;
  bool to_overwrite;
};
// Searched before the general cases in RuleFor, so Enter and Tab are found here and not ignored as
// control characters. F11 and F12 need their own lines because their scan codes lie outside the
// F1-F10 range and would otherwise be refused with a bell.
constexpr EditRule kEditRules[] = {
    {C(chr::kEnter), EditAction::kEnter, true},
    {C(chr::kBackspace), EditAction::kBackspace, false},
    {X(scan::kDel), EditAction::kDelete, false},
    {X(scan::kLeft), EditAction::kLeft, true},
    {X(scan::kRight), EditAction::kRight, true},
    {X(scan::kHome), EditAction::kHome, true},
    {X(scan::kEnd), EditAction::kEnd, true},
    {X(scan::kCtrlLeft), EditAction::kWordLeft, true},
    {X(scan::kCtrlRight), EditAction::kWordRight, true},
    {C(chr::kEsc), EditAction::kErase, true},
    {X(scan::kCtrlEnd), EditAction::kEraseToEnd, true},
    {X(scan::kIns), EditAction::kToggleInsert, false},
    {C(chr::kTab), EditAction::kTab, false},
    {X(scan::kF11), EditAction::kIgnore, false},
    {X(scan::kF12), EditAction::kIgnore, false},
};

// The rule for `key`: a character key types itself; F1-F10 (whose soft key text, if any, the
// keyboard has typed already) and other control characters are ignored; any other cursor or
// function key is refused.
EditRule RuleFor(Key key) {
  for (const Alias& alias : kAliases) {
    if (alias.typed == key) key = alias.means;
  }
  for (const EditRule& rule : kEditRules) {
    if (rule.key == key) return rule;
  }
  if (!key.IsExtended()) {
    return {key, key.code >= 32 ? EditAction::kType : EditAction::kIgnore, false};
  }
  if (key.scan >= scan::kF1 && key.scan <= scan::kF10) return {key, EditAction::kIgnore, false};
  return {key, EditAction::kRefuse, false};
}

bool IsWordChar(std::uint8_t c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  // The accented letters of code page 437.
  return (c >= 128 && c <= 154) || (c >= 160 && c <= 165);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

LineEditor::LineEditor(Screen& screen, Keyboard& keyboard) : screen_(screen), keyboard_(keyboard) {}

std::string LineEditor::ReadItem(std::string_view prompt) {
  for (;;) {
    screen_.Write(prompt);
    const std::string entry = Edit();
    screen_.LineEnd();
    if (std::optional<std::string> item = ParseItem(entry)) return *item;
    screen_.LineEnd();
    screen_.Write("Redo from start");
    screen_.LineEnd();
  }
}

std::string LineEditor::ReadLine() {
  std::string entry = Edit();
  screen_.LineEnd();
  return entry;
}

// Gives no value when anything but blanks follows the item: a,b is refused at its comma, while
// "a,b" in quotes is the item a,b. An empty entry is accepted as an empty item.
std::optional<std::string> LineEditor::ParseItem(std::string_view entry) {
  std::size_t i = 0;
  while (i < entry.size() && IsBlank(entry[i])) ++i;
  std::string item;
  if (i < entry.size() && entry[i] == '"') {
    const std::size_t close = entry.find('"', i + 1);
    if (close == std::string_view::npos) {
      // Without a closing quote the rest of the entry is the item, trailing spaces included.
      item = std::string(entry.substr(i + 1));
      i = entry.size();
    } else {
      item = std::string(entry.substr(i + 1, close - i - 1));
      i = close + 1;
    }
  } else {
    const std::size_t comma = entry.find(',', i);
    const std::size_t end = comma == std::string_view::npos ? entry.size() : comma;
    item = std::string(entry.substr(i, end - i));
    while (!item.empty() && item.back() == ' ') item.pop_back();
    i = end;
  }
  while (i < entry.size() && IsBlank(entry[i])) ++i;
  if (i < entry.size()) return std::nullopt;
  return item;
}

std::string LineEditor::Edit() {
  entry_.clear();
  cursor_ = 0;
  insert_ = false;
  done_ = false;
  // Must be read after the prompt is written and before any key is handled, since every later cell
  // is counted from here.
  start_ = {screen_.CursorRow(), screen_.Column()};
  shown_length_ = 0;
  ShowCursor();
  while (!done_) Handle(keyboard_.WaitKey());
  // The line end that follows is written from the end of the entry.
  const Position end = PlaceOf(entry_.size());
  // The cursor may have been left in the middle of the entry, as Enter works from anywhere in it.
  screen_.PlaceCursor(end.row, end.column);
  screen_.HideCursor();
  return entry_;
}

void LineEditor::Handle(Key key) {
  const EditRule rule = RuleFor(key);
  const std::size_t length = entry_.size();
  switch (rule.action) {
    case EditAction::kType:
      Type(key.code);
      break;
    case EditAction::kEnter:
      done_ = true;
      break;
    // With the cursor at the start of a non-empty entry, the first character is deleted instead.
    case EditAction::kBackspace:
      if (cursor_ > 0) {
        entry_.erase(--cursor_, 1);
      } else if (length > 0) {
        entry_.erase(0, 1);
      }
      break;
    case EditAction::kDelete:
      if (cursor_ < length) entry_.erase(cursor_, 1);
      break;
    // Types at least one space, then goes on to the next multiple of 8 counted from the entry's
    // start: from 3 to 8, from 8 to 16. In overwrite mode the spaces replace what is there. A full
    // entry ends the loop, as a refused character would not move the cursor.
    case EditAction::kTab:
      do Type(' ');
      while (cursor_ % 8 != 0 && entry_.size() < kMaxEntry);
      break;
    case EditAction::kLeft:
      if (cursor_ > 0) --cursor_;
      break;
    case EditAction::kRight:
      if (cursor_ < length) {
        ++cursor_;
      } else if (length < kMaxEntry) {
        entry_.push_back(' ');
        ++cursor_;
      } else {
        screen_.WriteChar(chr::kBell);
      }
      break;
    case EditAction::kHome:
      cursor_ = 0;
      break;
    case EditAction::kEnd:
      cursor_ = length;
      break;
    // Skips separators, then the word, to land on its first character: in "ab cd" from 5 to 3,
    // then to 0.
    case EditAction::kWordLeft:
      while (cursor_ > 0 && !IsWordChar(static_cast<std::uint8_t>(entry_[cursor_ - 1]))) --cursor_;
      while (cursor_ > 0 && IsWordChar(static_cast<std::uint8_t>(entry_[cursor_ - 1]))) --cursor_;
      break;
    case EditAction::kWordRight:
      while (cursor_ < length && IsWordChar(static_cast<std::uint8_t>(entry_[cursor_]))) ++cursor_;
      while (cursor_ < length && !IsWordChar(static_cast<std::uint8_t>(entry_[cursor_]))) ++cursor_;
      break;
    case EditAction::kErase:
      entry_.clear();
      cursor_ = 0;
      break;
    case EditAction::kEraseToEnd:
      // With the cursor at the end this erases nothing, which std::string allows.
      entry_.erase(cursor_);
      break;
    case EditAction::kToggleInsert:
      insert_ = !insert_;
      break;
    case EditAction::kIgnore:
      // Returning here leaves the insert mode and the drawn entry untouched.
      return;
    case EditAction::kRefuse:
      screen_.WriteChar(chr::kBell);
      return;
  }
  if (rule.to_overwrite) insert_ = false;
  if (!done_) Echo();
}

void LineEditor::Type(std::uint8_t c) {
  // Overwriting keeps the length, so it still works in a full entry; only growth is refused.
  const bool grows = insert_ || cursor_ == entry_.size();
  if (grows && entry_.size() >= kMaxEntry) {
    screen_.WriteChar(chr::kBell);
    return;
  }
  if (grows) {
    entry_.insert(cursor_, 1, static_cast<char>(c));
  } else {
    entry_[cursor_] = static_cast<char>(c);
  }
  ++cursor_;
}

// With 80 columns, a two-character entry starting at row 3, column 79 has first = 238. Index 1 is
// cell 239, row 3, column 80; index 2, just after it, is row 3, column 81, not row 4.
LineEditor::Position LineEditor::PlaceOf(std::size_t index) const {
  // The entry's characters follow its start cell by cell; a start in the full-row state puts the
  // first character at the beginning of the next row.
  const int first = (start_.row - 1) * Screen::kColumns + (start_.column - 1);
  if (index < entry_.size()) {
    const int cell = first + static_cast<int>(index);
    return {cell / Screen::kColumns + 1, cell % Screen::kColumns + 1};
  }
  // An empty entry has no last character to count from, so the start itself is the answer.
  if (index == 0) return start_;
  // Just after the last character: column 81 when it filled its row.
  const int last = first + static_cast<int>(index) - 1;
  return {last / Screen::kColumns + 1, last % Screen::kColumns + 2};
}

void LineEditor::Echo() {
  const std::uint64_t scrolls = screen_.ScrollCount();
  screen_.PlaceCursor(start_.row, start_.column);
  for (char c : entry_) screen_.WriteChar(static_cast<std::uint8_t>(c));
  // Blanks out what a longer earlier drawing left behind: after going from 10 characters to 7,
  // three spaces are written.
  for (std::size_t i = entry_.size(); i < shown_length_; ++i) screen_.WriteChar(' ');
  const auto scrolled = static_cast<int>(screen_.ScrollCount() - scrolls);
  // If drawing scrolled the screen, the entry's first row moved up with it. The start must follow
  // before ShowCursor uses it, or the next drawing would begin too low. A start below the
  // scrolling rows stays put.
  if (scrolled > 0 && start_.row <= Screen::kScrollRows) start_.row -= scrolled;
  shown_length_ = entry_.size();
  ShowCursor();
}

void LineEditor::ShowCursor() {
  const Position at = PlaceOf(cursor_);
  screen_.PlaceCursor(at.row, at.column);
  screen_.ShowCursor(insert_ ? CursorShape::kHalfBlock : CursorShape::kUnderline);
}

}  // namespace dyelist
