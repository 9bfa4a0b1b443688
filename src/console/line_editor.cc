#include "console/line_editor.hh"

#include "console/keyboard.hh"
#include "console/screen.hh"

namespace dyelist {
namespace {

constexpr std::uint8_t kCtrlB = 2, kCtrlE = 5, kCtrlF = 6, kCtrlK = 11, kCtrlN = 14, kCtrlR = 18,
                       kCtrlU = 21;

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

std::optional<std::string> LineEditor::ParseItem(std::string_view entry) {
  std::size_t i = 0;
  while (i < entry.size() && IsBlank(entry[i])) ++i;
  std::string item;
  if (i < entry.size() && entry[i] == '"') {
    const std::size_t close = entry.find('"', i + 1);
    if (close == std::string_view::npos) {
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
  start_ = {screen_.CursorRow(), screen_.Column()};
  shown_length_ = 0;
  ShowCursor();
  while (!done_) Handle(keyboard_.WaitKey());
  // The line end that follows is written from the end of the entry.
  const Position end = PlaceOf(entry_.size());
  screen_.PlaceCursor(end.row, end.column);
  screen_.HideCursor();
  return entry_;
}

void LineEditor::Handle(Key key) {
  const std::size_t length = entry_.size();
  auto to_overwrite = [this] { insert_ = false; };
  if (!key.IsExtended()) {
    switch (key.code) {
      case chr::kEnter:
        to_overwrite();
        done_ = true;
        return;
      case chr::kBackspace:
        if (cursor_ > 0) {
          entry_.erase(--cursor_, 1);
        } else if (length > 0) {
          entry_.erase(0, 1);
        }
        break;
      case chr::kTab:
        do Type(' ');
        while (cursor_ % 8 != 0 && entry_.size() < kMaxEntry);
        break;
      case chr::kEsc:
      case kCtrlU:
        entry_.clear();
        cursor_ = 0;
        to_overwrite();
        break;
      case kCtrlK:
        cursor_ = 0;
        to_overwrite();
        break;
      case kCtrlN:
        cursor_ = length;
        to_overwrite();
        break;
      case kCtrlB:
        Handle(Key::Extended(scan::kCtrlLeft));
        return;
      case kCtrlF:
        Handle(Key::Extended(scan::kCtrlRight));
        return;
      case kCtrlE:
        Handle(Key::Extended(scan::kCtrlEnd));
        return;
      case kCtrlR:
        Handle(Key::Extended(scan::kIns));
        return;
      default:
        if (key.code >= 32) Type(key.code);
        // Ctrl+Enter and the other control characters are ignored.
        return Echo();
    }
    return Echo();
  }
  switch (key.scan) {
    case scan::kLeft:
      if (cursor_ > 0) --cursor_;
      to_overwrite();
      break;
    case scan::kRight:
      if (cursor_ < length) {
        ++cursor_;
      } else if (length < kMaxEntry) {
        entry_.push_back(' ');
        ++cursor_;
      } else {
        screen_.WriteChar(chr::kBell);
      }
      to_overwrite();
      break;
    case scan::kHome:
      cursor_ = 0;
      to_overwrite();
      break;
    case scan::kEnd:
      cursor_ = length;
      to_overwrite();
      break;
    case scan::kCtrlLeft:
      while (cursor_ > 0 && !IsWordChar(static_cast<std::uint8_t>(entry_[cursor_ - 1]))) --cursor_;
      while (cursor_ > 0 && IsWordChar(static_cast<std::uint8_t>(entry_[cursor_ - 1]))) --cursor_;
      to_overwrite();
      break;
    case scan::kCtrlRight:
      while (cursor_ < length && IsWordChar(static_cast<std::uint8_t>(entry_[cursor_]))) ++cursor_;
      while (cursor_ < length && !IsWordChar(static_cast<std::uint8_t>(entry_[cursor_]))) ++cursor_;
      to_overwrite();
      break;
    case scan::kDel:
      if (cursor_ < length) entry_.erase(cursor_, 1);
      break;
    case scan::kCtrlEnd:
      entry_.erase(cursor_);
      to_overwrite();
      break;
    case scan::kIns:
      insert_ = !insert_;
      break;
    case scan::kF11:
    case scan::kF12:
      return;
    default:
      if (key.scan >= scan::kF1 && key.scan <= scan::kF10) return;
      screen_.WriteChar(chr::kBell);
      return;
  }
  Echo();
}

void LineEditor::Type(std::uint8_t c) {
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

LineEditor::Position LineEditor::PlaceOf(std::size_t index) const {
  // The entry's characters follow its start cell by cell; a start in the full-row state puts the
  // first character at the beginning of the next row.
  const int first = (start_.row - 1) * Screen::kColumns + (start_.column - 1);
  if (index < entry_.size()) {
    const int cell = first + static_cast<int>(index);
    return {cell / Screen::kColumns + 1, cell % Screen::kColumns + 1};
  }
  if (index == 0) return start_;
  // Just after the last character: column 81 when it filled its row.
  const int last = first + static_cast<int>(index) - 1;
  return {last / Screen::kColumns + 1, last % Screen::kColumns + 2};
}

void LineEditor::Echo() {
  const std::uint64_t scrolls = screen_.ScrollCount();
  screen_.PlaceCursor(start_.row, start_.column);
  for (char c : entry_) screen_.WriteChar(static_cast<std::uint8_t>(c));
  for (std::size_t i = entry_.size(); i < shown_length_; ++i) screen_.WriteChar(' ');
  const auto scrolled = static_cast<int>(screen_.ScrollCount() - scrolls);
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
