/*
 * Checks the renderer in two ways: its output is fed to an emulated terminal of 25 by 80 whose
 * screen is compared cell by cell, and the bytes are searched for exact escape sequences. Where a
 * single frame is enough, RenderOnce supplies it from a new Renderer, which has to paint
 * everything. The tests of changes and of the hand-back keep one Renderer over several calls,
 * since that output depends on the frame rendered before.
 */
#include "host/renderer.hh"

#include <gtest/gtest.h>

#include "console/cp437.hh"
#include "render_check.hh"
#include "virtual_terminal.hh"

namespace dyelist {
namespace {

using e2e::VirtualTerminal;
using testing::ControlInText;
using testing::Mismatch;
using testing::PrintedText;

constexpr TerminalProfile kTrueColour{ColourDepth::kTrueColour};
constexpr TerminalProfile k256{ColourDepth::k256};
constexpr TerminalProfile k16{ColourDepth::kAnsi16};
constexpr TerminalProfile kLinux{ColourDepth::kAnsi16, true, CursorStyle::kLinux};

// Every code 0-255 in turn, and every colour pair the screen can hold.
Frame EveryCodeAndColour() {
  Frame f;
  for (std::size_t i = 0; i < f.cells.size(); ++i) {
    // Cell 500 gets code 500 % 256 = 244, foreground 500 % 32 = 20 and background 500 / 32 % 16 =
    // 15. The pairs repeat after 32 * 16 = 512 cells, so the 2000 cells of a screen hold them all.
    f.cells[i] = Cell{static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i % 32),
                      static_cast<std::uint8_t>(i / 32 % 16)};
  }
  return f;
}

std::string RenderOnce(const Frame& f, TerminalProfile p = kTrueColour) {
  Renderer r(p);
  std::string out;
  r.Render(f, out);
  return out;
}

TEST(Renderer, EmulatorShowsEveryCellInEveryColourDepth) {
  struct Case {
    const char* name;
    TerminalProfile profile;
  } cases[] = {{"truecolor", kTrueColour}, {"256", k256}, {"16", k16}, {"16 bold", kLinux}};
  const Frame f = EveryCodeAndColour();
  for (const Case& c : cases) {
    VirtualTerminal vt(25, 80);
    vt.Feed(RenderOnce(f, c.profile));
    EXPECT_EQ(Mismatch(vt, f), "") << c.name;
  }
}

TEST(Renderer, NoCodeReachesTheTerminalAsAControlByte) {
  const Frame f = EveryCodeAndColour();
  for (bool utf8 : {true, false}) {
    TerminalProfile p = kTrueColour;
    p.utf8 = utf8;
    EXPECT_EQ(ControlInText(RenderOnce(f, p)), -1) << "utf8 " << utf8;
  }
  // Code 0 shows blank; 255 shows blank as the no-break space.
  Frame blanks;
  blanks.cells[0].code = 0;
  blanks.cells[1].code = 255;
  const std::string text = PrintedText(RenderOnce(blanks));
  // With the sequences gone, the first cell is one space and the second the two UTF-8 bytes of
  // U+00A0, three bytes together.
  EXPECT_EQ(text.substr(0, 3), " \xC2\xA0");
}

TEST(Renderer, NonUtf8LocaleGetsAsciiStandIns) {
  TerminalProfile p = kTrueColour;
  p.utf8 = false;
  const Frame f = EveryCodeAndColour();
  const std::string out = RenderOnce(f, p);
  // Without the cast, a byte from 0x80 up could be a negative char and pass.
  for (char c : out) ASSERT_LT(static_cast<unsigned char>(c), 0x80);
  VirtualTerminal vt(25, 80);
  vt.Feed(out);
  EXPECT_EQ(Mismatch(vt, f, /*ascii=*/true), "");
}

TEST(Renderer, SendsOnlyWhatChanged) {
  Renderer r(kTrueColour);
  Frame f = EveryCodeAndColour();
  std::string out;
  r.Render(f, out);
  EXPECT_TRUE(out.starts_with("\x1b[0m\x1b[H\x1b[2J")) << "the first frame clears the terminal";
  VirtualTerminal vt(25, 80);
  vt.Feed(out);

  out.clear();
  r.Render(f, out);
  EXPECT_EQ(out, "") << "nothing changed";

  // Index 5 * 80 + 9 is row 6, column 10; 24 * 80 + 79 = 1999 is the bottom right corner.
  f.cells[5 * 80 + 9] = Cell{'Q', 14, 1};
  f.cells[24 * 80 + 79] = Cell{'Z', 31, 4};
  out.clear();
  r.Render(f, out);
  EXPECT_EQ(PrintedText(out), "QZ");
  // A full repaint would take at least one byte for each of the 2000 cells.
  EXPECT_LT(out.size(), 100u);
  // The emulator still holds the first frame, so these few bytes alone must complete the picture.
  vt.Feed(out);
  EXPECT_EQ(Mismatch(vt, f), "");

  r.Invalidate();
  out.clear();
  r.Render(f, out);
  EXPECT_EQ(PrintedText(out).size(), PrintedText(RenderOnce(f)).size()) << "all again";
}

// Cells number colours in VGA order, while SGR swaps the red and blue bits: blue 1 becomes 4,
// hence 44, and yellow 14 is 8 + 6, where 6 becomes 3, hence 93, or bold with 33. Foreground 31 is
// 16 + 15, blinking bright white. Background 9 drops its 8 and shows as blue 1.
TEST(Renderer, ColoursAndBlinkAsSgr) {
  struct Case {
    const char* name;
    TerminalProfile profile;
    Cell cell;
    const char* sgr;
  } cases[] = {
      {"truecolor yellow on blue",
       kTrueColour,
       {'a', 14, 1},
       "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
      {"truecolor brown", kTrueColour, {'a', 6, 0}, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
      {"256 yellow on blue", k256, {'a', 14, 1}, "\x1b[0;38;5;227;48;5;19m"},
      {"16 bright as 90-97", k16, {'a', 14, 1}, "\x1b[0;93;44m"},
      {"16 dark", k16, {'a', 6, 4}, "\x1b[0;33;41m"},
      {"16 bright as bold", kLinux, {'a', 14, 1}, "\x1b[0;1;33;44m"},
      {"16 dark unbolds", kLinux, {'a', 3, 0}, "\x1b[0;22;36;40m"},
      {"blink", k16, {'a', 31, 0}, "\x1b[0;97;40;5m"},
      {"background 8-15 shows as 0-7", k16, {'a', 7, 9}, "\x1b[0;37;44m"},
  };
  for (const Case& c : cases) {
    Frame f;
    f.cells.fill(c.cell);
    const std::string out = RenderOnce(f, c.profile);
    EXPECT_NE(out.find(c.sgr), std::string::npos) << c.name << ": " << out.substr(0, 80);
  }
  // Only the attribute that changes is sent, blink off included.
  Frame f;
  // 31 and 15 differ by the blink bit alone, so no colour may be sent again between the a and the
  // b.
  f.cells.fill(Cell{'a', 31, 0});
  f.cells[1] = Cell{'b', 15, 0};
  const std::string out = RenderOnce(f, k16);
  EXPECT_NE(out.find("a\x1b[25mb\x1b[5ma"), std::string::npos);
}

TEST(Renderer, CursorShownOnlyWhenVisibleInItsShape) {
  struct Case {
    const char* name;
    TerminalProfile profile;
    bool visible;
    CursorShape shape;
    const char* shape_code;  // nullptr: hidden
  } cases[] = {
      {"hidden", kTrueColour, false, CursorShape::kUnderline, nullptr},
      {"overwrite", kTrueColour, true, CursorShape::kUnderline, "\x1b[3 q"},
      {"insert", kTrueColour, true, CursorShape::kHalfBlock, "\x1b[1 q"},
      {"Linux overwrite", kLinux, true, CursorShape::kUnderline, "\x1b[?2c"},
      {"Linux insert", kLinux, true, CursorShape::kHalfBlock, "\x1b[?4c"},
  };
  for (const Case& c : cases) {
    Frame f;
    f.cursor_visible = c.visible;
    f.shape = c.shape;
    f.cursor_row = 7;
    f.cursor_column = 80;
    const std::string out = RenderOnce(f, c.profile);
    VirtualTerminal vt(25, 80);
    vt.Feed(out);
    EXPECT_EQ(vt.CursorVisible(), c.visible) << c.name;
    if (c.shape_code == nullptr) {
      EXPECT_NE(out.find("\x1b[?25l"), std::string::npos) << c.name;
      EXPECT_EQ(out.find("\x1b[?25h"), std::string::npos) << c.name;
      continue;
    }
    // The position has to follow the cell text, because printing moves the cursor, and the cursor
    // is shown only once it is in place.
    EXPECT_TRUE(out.ends_with(std::string(c.shape_code) + "\x1b[7;80H\x1b[?25h")) << c.name;
    EXPECT_EQ(vt.CursorRow(), 7);
    EXPECT_EQ(vt.CursorColumn(), 80);
  }
}

TEST(Renderer, HandBackResetsAndPlacesTheCursor) {
  Renderer r(kTrueColour);
  Frame f;
  f.cursor_row = 3;
  f.cursor_column = 1;
  std::string out;
  r.Render(f, out);
  std::string back;
  // Row 3, column 1 comes from the frame just rendered, so Render has to run first.
  r.AppendHandBack(back);
  EXPECT_EQ(back, "\x1b[0m\x1b[3;1H\x1b[0 q\x1b[?25h");
  // This renderer has drawn no frame; its text goes to the bottom row, where the line feed scrolls
  // up a fresh line.
  Renderer linux_console(kLinux);
  EXPECT_EQ(linux_console.EmergencyHandBack().Text(), "\x1b[0m\x1b[?0c\x1b[?25h\x1b[25;1H\r\n");
}

TEST(Renderer, Nearest256FromTheFixedPalette) {
  // The results start at 16 because entries 0-15 can be recoloured by the terminal's user. Brown,
  // 6, is 170, 85, 0; the nearest colour cube levels are 175, 95, 0, at 16 + 36 * 3 + 6 * 1 + 0 =
  // 130.
  const int expected[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                            240, 63, 83, 87, 203, 207, 227, 231};
  for (int vga = 0; vga < 16; ++vga) EXPECT_EQ(Nearest256(vga), expected[vga]) << vga;
}

}  // namespace
}  // namespace dyelist
