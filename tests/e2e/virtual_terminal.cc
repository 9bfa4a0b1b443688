/*
 * Turns the program's output bytes into a screen that tests can question, with libvterm doing the
 * emulation. Feed passes bytes on in whole UTF-8 sequences, and libvterm reports cursor properties
 * and answers to queries through static callbacks that write into the object. Nothing is cached
 * per cell: Cell asks libvterm each time and translates glyph and colours to code page 437 and VGA
 * numbers, and the text searches and Dump are built on it. Rows and columns count from 1 here and
 * from 0 in libvterm, so the shift is made where a position crosses over.
 */
#include "virtual_terminal.hh"

#include <vterm.h>

#include <array>

#include "console/cp437.hh"
#include "console/palette.hh"
#include "console/utf8.hh"
#include "host/renderer.hh"

namespace dyelist::e2e {
namespace {

// The VGA number of each ANSI colour 0-7.
constexpr std::array<int, 8> kVgaOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The default test comes first because a default colour also carries an ordinary colour value,
// which would otherwise be taken for a chosen one.
int VgaOf(const VTermColor& c, bool bold, bool background) {
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c)) return -1;
  if (VTERM_COLOR_IS_RGB(&c)) {
    for (int i = 0; i < 16; ++i) {
      const Rgb& v = kVgaPalette[static_cast<std::size_t>(i)];
      if (v.r == c.rgb.red && v.g == c.rgb.green && v.b == c.rgb.blue) return i;
    }
    return -1;
  }
  const int idx = c.indexed.idx;
  // Bold stands for the bright half in the foreground only: index 4 is VGA 1, and 9 when bold.
  if (idx < 8) return kVgaOfAnsi[static_cast<std::size_t>(idx)] + (bold && !background ? 8 : 0);
  if (idx < 16) return kVgaOfAnsi[static_cast<std::size_t>(idx - 8)] + 8;
  // Runs the renderer's own mapping backwards; if two VGA colours shared an index, the lower
  // number would be returned.
  for (int i = 0; i < 16; ++i) {
    if (Nearest256(i) == idx) return i;
  }
  return -1;
}

// The bytes at the end of `bytes` that begin a UTF-8 sequence without finishing it.
std::size_t UnfinishedUtf8(std::string_view bytes) {
  // Three bytes back are enough, as a sequence has at most four. For a tail E2 96 the loop skips
  // 96, finds E2 with length 3 at back 2, and returns 2; with 88 added it returns 0.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte
    const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

// A friend of VirtualTerminal, since libvterm takes plain functions and these must reach private
// members. The user pointer is the object itself, which therefore has to stay at its address.
struct VirtualTerminalCallbacks {
  static void Answer(const char* bytes, std::size_t len, void* user) {
    auto* vt = static_cast<VirtualTerminal*>(user);
    // Until OnAnswer has been called the answers are dropped; calling an empty std::function would
    // throw.
    if (vt->answer_) vt->answer_(std::string_view(bytes, len));
  }

  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* vt = static_cast<VirtualTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) vt->cursor_visible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) vt->cursor_shape_ = value->number;
    return 1;
  }

  static constexpr VTermScreenCallbacks kScreen = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = &SetTermProp,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
};

VirtualTerminal::VirtualTerminal(int rows, int columns)
    : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VirtualTerminalCallbacks::Answer, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &VirtualTerminalCallbacks::kScreen, this);
  // The reset comes after the callbacks are set, so the initial cursor properties reach this
  // object too.
  vterm_screen_reset(screen_, 1);
}

VirtualTerminal::~VirtualTerminal() {
  // This frees the screen as well, so screen_ is not released separately.
  vterm_free(vt_);
}

void VirtualTerminal::Feed(std::string_view bytes) {
  // libvterm shows a UTF-8 sequence cut between two writes as bad characters, and a read from
  // the pty can end inside one: the unfinished tail waits for the rest.
  std::string text = std::move(unfinished_);
  text.append(bytes);
  const std::size_t keep = UnfinishedUtf8(text);
  unfinished_ = text.substr(text.size() - keep);
  vterm_input_write(vt_, text.data(), text.size() - keep);
}

void VirtualTerminal::Resize(int rows, int columns) {
  // Kept in step with libvterm's size, because Text, Contains and Dump take their limits from
  // these fields.
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
}

ShownCell VirtualTerminal::Cell(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  ShownCell shown;
  // libvterm marks a cell never written with 0, which is read as a space.
  const char32_t cp = cell.chars[0] == 0 ? U' ' : cell.chars[0];
  shown.code = UnicodeToCp437(cp).value_or('?');
  shown.foreground = VgaOf(cell.fg, cell.attrs.bold != 0, false);
  shown.background = VgaOf(cell.bg, false, true);
  shown.blink = cell.attrs.blink != 0;
  return shown;
}

std::string VirtualTerminal::Text(int row, int first, int last) const {
  if (last < 0) last = columns_;
  std::string text;
  for (int c = first; c <= last; ++c) text += static_cast<char>(Cell(row, c).code);
  return text;
}

bool VirtualTerminal::TextIs(int row, int column, std::string_view text, int foreground,
                             int background) const {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const ShownCell c = Cell(row, column + static_cast<int>(i));
    // The cast matters where char is signed: '\xDB' would be negative and never equal code 219.
    if (c.code != static_cast<std::uint8_t>(text[i]) || c.foreground != foreground ||
        c.background != background) {
      return false;
    }
  }
  return true;
}

bool VirtualTerminal::RowContains(int row, std::string_view text) const {
  return Text(row).find(text) != std::string::npos;
}

bool VirtualTerminal::Contains(std::string_view text) const {
  // Each row is searched by itself, so a text broken across two rows is not found.
  for (int row = 1; row <= rows_; ++row) {
    if (RowContains(row, text)) return true;
  }
  return false;
}

int VirtualTerminal::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VirtualTerminal::CursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

std::string VirtualTerminal::Dump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    for (char c : Text(r)) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    out += '\n';
  }
  return out;
}

}  // namespace dyelist::e2e
