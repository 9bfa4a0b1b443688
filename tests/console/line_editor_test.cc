#include "console/line_editor.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_devices.hh"
#include "support/screen_text.hh"

namespace dyelist {
namespace {

using testing::TestRig;
using testing::Text;

Key X(std::uint8_t s) {
  return Key::Extended(s);
}
Key C(char c) {
  return Key::Char(static_cast<std::uint8_t>(c));
}

struct EditCase {
  const char* name;
  std::vector<Key> keys;  // Enter is added
  std::string result;
  int bells = 0;
};

std::vector<Key> Chars(std::string_view s) {
  std::vector<Key> keys;
  for (char c : s) keys.push_back(C(c));
  return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(LineEditor, KeyTable) {
  const std::vector<EditCase> cases = {
      {"overwrite", Chars("abc") + std::vector{X(scan::kHome)} + Chars("X"), "Xbc"},
      {"insert", Chars("abc") + std::vector{X(scan::kHome), X(scan::kIns)} + Chars("XY"), "XYabc"},
      {"ctrl-r toggles", Chars("abc") + std::vector{X(scan::kHome), C(18)} + Chars("X"), "Xabc"},
      {"movement ends insert",
       Chars("abc") + std::vector{X(scan::kHome), X(scan::kIns), X(scan::kRight)} + Chars("X"),
       "aXc"},
      {"backspace", Chars("abc") + std::vector{C(8)}, "ab"},
      {"backspace at start deletes under cursor", Chars("abc") + std::vector{X(scan::kHome), C(8)},
       "bc"},
      {"del", Chars("abc") + std::vector{X(scan::kLeft), X(scan::kLeft), X(scan::kDel)}, "ac"},
      {"right at end appends a space", Chars("ab") + std::vector{X(scan::kRight)} + Chars("c"),
       "ab c"},
      {"end and ctrl-n", Chars("ab") + std::vector{C(11), C(14)} + Chars("c"), "abc"},
      {"esc erases", Chars("abc") + std::vector{C(27)} + Chars("d"), "d"},
      {"ctrl-u erases", Chars("abc") + std::vector{C(21)}, ""},
      {"ctrl-end deletes to end",
       Chars("abcdef") + std::vector{X(scan::kHome), X(scan::kRight), X(scan::kCtrlEnd)}, "a"},
      {"ctrl-e deletes to end", Chars("abcdef") + std::vector{X(scan::kLeft), C(5)}, "abcde"},
      {"word left",
       Chars("one two3 four") + std::vector{X(scan::kCtrlLeft), X(scan::kCtrlLeft)} + Chars("X"),
       "one Xwo3 four"},
      {"ctrl-b word left", Chars("ab-cd") + std::vector{C(2)} + Chars("X"), "ab-Xd"},
      {"word right",
       Chars("one, two") + std::vector{X(scan::kHome), X(scan::kCtrlRight)} + Chars("X"),
       "one, Xwo"},
      {"ctrl-f word right at last word goes to end",
       Chars("one") + std::vector{X(scan::kHome), C(6)} + Chars("X"), "oneX"},
      {"tab to multiple of eight", Chars("ab") + std::vector{C(9)} + Chars("c"), "ab      c"},
      {"tab at multiple of eight", Chars("abcdefgh") + std::vector{C(9)} + Chars("c"),
       "abcdefgh        c"},
      {"ignored keys",
       Chars("a") + std::vector{C(10), X(scan::kF1), X(scan::kF11), X(scan::kF12), C(1)}, "a"},
      {"bell for other cursor keys",
       Chars("a") + std::vector{X(scan::kUp), X(scan::kDown), X(scan::kPageUp), X(scan::kCtrlHome)},
       "a", 4},
      {"enter with cursor in the middle", Chars("abc") + std::vector{X(scan::kHome)}, "abc"},
  };
  for (const EditCase& c : cases) {
    TestRig rig;
    for (Key k : c.keys) rig.terminal.Press(k);
    rig.terminal.Type("\r");
    EXPECT_EQ(rig.con.ReadLine(), c.result) << c.name;
    EXPECT_EQ(rig.terminal.bells, c.bells) << c.name;
  }
}

TEST(LineEditor, EntryStopsAt255CharactersWithBell) {
  TestRig rig;
  rig.terminal.Type(std::string(256, 'x') + "\r");
  EXPECT_EQ(rig.con.ReadLine(), std::string(255, 'x'));
  EXPECT_EQ(rig.terminal.bells, 1);
}

TEST(LineEditor, InsertModeSwitchesBackAtEachRead) {
  TestRig rig;
  rig.terminal.Press(X(scan::kIns));
  rig.terminal.Type("a\rbc");
  rig.terminal.Press(X(scan::kHome));
  rig.terminal.Type("X\r");
  EXPECT_EQ(rig.con.ReadLine(), "a");
  EXPECT_EQ(rig.con.ReadLine(), "Xc");
}

TEST(LineEditor, SoftKeyTextIsTypedAndItsEnterEndsTheRead) {
  TestRig rig;
  rig.con.AssignSoftKey(10, kQuitMarker + "\r");
  rig.terminal.PressExtended(scan::kF10);
  EXPECT_EQ(rig.con.ReadItem(""), kQuitMarker);
  EXPECT_EQ(rig.con.screen().At(1, 1).code, 247);
  rig.terminal.Type("ab");
  rig.terminal.PressExtended(scan::kF10);
  EXPECT_EQ(rig.con.ReadItem(""), "ab" + kQuitMarker);
}

TEST(LineEditor, EchoFollowsTheWritingRulesAndBlanksDeletedText) {
  TestRig rig;
  rig.con.SetColour(4, 7);
  rig.con.MoveCursor(12, 75);
  rig.terminal.Type("0123456789");
  rig.terminal.Press(C(8));
  rig.terminal.Press(C(8));
  rig.terminal.Type("\r");
  EXPECT_EQ(rig.con.ReadLine(), "01234567");
  const Screen& s = rig.con.screen();
  EXPECT_EQ(Text(s, 12, 75, 80), "012345");
  EXPECT_EQ(Text(s, 13, 1, 4), "67  ");
  EXPECT_EQ(s.At(13, 1).foreground, 4);
  EXPECT_EQ(s.At(13, 1).background, 7);
  EXPECT_EQ(s.CursorRow(), 14);
  EXPECT_FALSE(s.CursorVisible());
}

TEST(LineEditor, LongEntryOnRow24ScrollsAndKeepsEditing) {
  TestRig rig;
  rig.con.MoveCursor(24, 70);
  rig.terminal.Type("0123456789abcdef");
  rig.terminal.Press(X(scan::kHome));
  rig.terminal.Type("X\r");
  EXPECT_EQ(rig.con.ReadLine(), "X123456789abcdef");
  const Screen& s = rig.con.screen();
  // The entry scrolled up one row when it wrapped; the line end scrolled once more.
  EXPECT_EQ(Text(s, 22, 70, 80), "X123456789a");
  EXPECT_EQ(Text(s, 23, 1, 5), "bcdef");
  EXPECT_EQ(s.CursorRow(), 24);
}

TEST(LineEditor, EntryFillingTheRowEndsWithOneLineEnd) {
  TestRig rig;
  rig.con.MoveCursor(5, 71);
  rig.terminal.Type("0123456789\r");
  rig.con.ReadLine();
  EXPECT_EQ(rig.con.screen().CursorRow(), 6);
  EXPECT_EQ(rig.con.screen().Column(), 1);
}

TEST(ReadItem, ParsesItems) {
  struct Case {
    std::string entry;
    std::optional<std::string> item;
  } cases[] = {
      {"  abc  ", "abc"},
      {"\"a,b\"", "a,b"},
      {"a,b", std::nullopt},
      {"\"ab\"c", std::nullopt},
      {"", ""},
      {"   ", ""},
      {"\"open quote", "open quote"},
      {"  \"  spaced  \"  ", "  spaced  "},
      {"a b", "a b"},
      {"\t\nx", "x"},
      {",", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineEditor::ParseItem(c.entry), c.item) << "[" << c.entry << "]";
  }
}

TEST(ReadItem, RedoFromStartReadsAgainTwoRowsLower) {
  TestRig rig;
  rig.con.MoveCursor(12, 33);
  rig.terminal.Type("a,b\rname\r");
  EXPECT_EQ(rig.con.ReadItem(""), "name");
  const Screen& s = rig.con.screen();
  EXPECT_EQ(Text(s, 12, 33, 35), "a,b");
  EXPECT_EQ(Text(s, 14, 1, 15), "Redo from start");
  EXPECT_EQ(Text(s, 15, 1, 4), "name");
  EXPECT_EQ(s.CursorRow(), 16);
}

TEST(ReadItem, PromptIsWrittenWithoutRoomCheck) {
  TestRig rig;
  rig.con.MoveCursor(17, 42);
  rig.terminal.Type("1\r");
  EXPECT_EQ(rig.con.ReadItem(" "), "1");
  EXPECT_EQ(rig.con.screen().At(17, 43).code, '1');
}

TEST(ReadLine, ReturnsEntryUnchanged) {
  TestRig rig;
  rig.terminal.Type("  a, \"b\"  \r");
  EXPECT_EQ(rig.con.ReadLine(), "  a, \"b\"  ");
}

}  // namespace
}  // namespace dyelist
