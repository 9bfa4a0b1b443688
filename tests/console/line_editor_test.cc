/*
 * Queues key presses and typed text on a fake terminal, then reads an entry through the rig's
 * console and checks the returned text, the bell count and the screen cells. Input, including the
 * Enter that ends an entry, has to be queued before the read, because one thread both types and
 * reads. The item parser is also checked directly, without a terminal.
 */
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

struct EditCase {
  const char* name;
  const char* keys;  // Enter is added
  std::string result;
  // Rows that leave this out still assert that no bell rang.
  int bells = 0;
};

TEST(LineEditor, KeyTable) {
  // Typing overwrites unless insert mode is on. Digits belong to words: from the end of "one two3
  // four", two word-left moves stop at the t of "two3", which X replaces. Tab fills with blanks to
  // the next multiple of eight: after "ab" it adds six, after eight characters a full eight.
  const std::vector<EditCase> cases = {
      {"overwrite", "abc<home>X", "Xbc"},
      {"insert", "abc<home><ins>XY", "XYabc"},
      {"ctrl-r toggles", "abc<home><ctrl-r>X", "Xabc"},
      {"movement ends insert", "abc<home><ins><right>X", "aXc"},
      {"backspace", "abc<bs>", "ab"},
      {"backspace at start deletes under cursor", "abc<home><bs>", "bc"},
      {"del", "abc<left><left><del>", "ac"},
      {"right at end appends a space", "ab<right>c", "ab c"},
      {"end and ctrl-n", "ab<ctrl-k><ctrl-n>c", "abc"},
      {"esc erases", "abc<esc>d", "d"},
      {"ctrl-u erases", "abc<ctrl-u>", ""},
      {"ctrl-end deletes to end", "abcdef<home><right><ctrl-end>", "a"},
      {"ctrl-e deletes to end", "abcdef<left><ctrl-e>", "abcde"},
      {"word left", "one two3 four<ctrl-left><ctrl-left>X", "one Xwo3 four"},
      {"ctrl-b word left", "ab-cd<ctrl-b>X", "ab-Xd"},
      {"word right", "one, two<home><ctrl-right>X", "one, Xwo"},
      {"ctrl-f word right at last word goes to end", "one<home><ctrl-f>X", "oneX"},
      {"tab to multiple of eight", "ab<tab>c", "ab      c"},
      {"tab at multiple of eight", "abcdefgh<tab>c", "abcdefgh        c"},
      {"ignored keys", "a<ctrl-j><f1><f11><f12><ctrl-a>", "a"},
      {"bell for other cursor keys", "a<up><down><pgup><ctrl-home>", "a", 4},
      {"enter with cursor in the middle", "abc<home>", "abc"},
  };
  for (const EditCase& c : cases) {
    // A new rig for each row starts the bell count and the screen afresh.
    TestRig rig;
    rig.terminal.Press(testing::Keys(c.keys));
    rig.terminal.Type("\r");
    EXPECT_EQ(rig.con.ReadLine(), c.result) << c.name;
    EXPECT_EQ(rig.terminal.bells, c.bells) << c.name;
  }
}

// The 256th x is refused with the one bell, yet Enter still ends a full entry.
TEST(LineEditor, EntryStopsAt255CharactersWithBell) {
  TestRig rig;
  rig.terminal.Type(std::string(256, 'x') + "\r");
  EXPECT_EQ(rig.con.ReadLine(), std::string(255, 'x'));
  EXPECT_EQ(rig.terminal.bells, 1);
}

// The first entry ends with insert mode on. If that carried over, the second read would give "Xbc"
// instead of "Xc".
TEST(LineEditor, InsertModeSwitchesBackAtEachRead) {
  TestRig rig;
  rig.terminal.Press(testing::Keys("<ins>"));
  rig.terminal.Type("a\rbc");
  rig.terminal.Press(testing::Keys("<home>"));
  rig.terminal.Type("X\r");
  EXPECT_EQ(rig.con.ReadLine(), "a");
  EXPECT_EQ(rig.con.ReadLine(), "Xc");
}

TEST(LineEditor, SoftKeyTextIsTypedAndItsEnterEndsTheRead) {
  TestRig rig;
  rig.con.AssignSoftKey(10, kQuitMarker + "\r");
  rig.terminal.Press(testing::Keys("<f10>"));
  EXPECT_EQ(rig.con.ReadItem(""), kQuitMarker);
  EXPECT_EQ(rig.con.screen().At(1, 1).code, 247);
  // Soft key text joins what was already typed instead of replacing it.
  rig.terminal.Type("ab");
  rig.terminal.Press(testing::Keys("<f10>"));
  EXPECT_EQ(rig.con.ReadItem(""), "ab" + kQuitMarker);
}

// Columns 75 to 80 take "012345", so "6789" wraps to row 13. The two backspaces must blank 8 and 9
// there, and the wrapped part keeps the colours.
TEST(LineEditor, EchoFollowsTheWritingRulesAndBlanksDeletedText) {
  TestRig rig;
  rig.con.SetColour(4, 7);
  rig.con.MoveCursor(12, 75);
  rig.terminal.Type("0123456789");
  rig.terminal.Press(testing::Keys("<bs><bs><ret>"));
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
  // Home has to find the entry's start on row 23, where the scroll moved it, not on row 24 where
  // typing began.
  rig.terminal.Press(testing::Keys("<home>"));
  rig.terminal.Type("X\r");
  EXPECT_EQ(rig.con.ReadLine(), "X123456789abcdef");
  const Screen& s = rig.con.screen();
  // The entry scrolled up one row when it wrapped; the line end scrolled once more.
  EXPECT_EQ(Text(s, 22, 70, 80), "X123456789a");
  EXPECT_EQ(Text(s, 23, 1, 5), "bcdef");
  EXPECT_EQ(s.CursorRow(), 24);
}

// Ten characters from column 71 end exactly at column 80. The full row and Enter together must
// move down one row, not two.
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
    // No value means the entry is refused, which differs from an accepted empty item.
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
    // Blanks inside quotes survive and a missing closing quote is tolerated, but text after the
    // closing quote or a comma outside quotes refuses the entry.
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
  // The one-blank prompt takes column 42, so the echoed answer lands in column 43.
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
