#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.hh"
#include "support/fake_devices.hh"
#include "support/screen_text.hh"

namespace dyelist {
namespace {

// What the user saw and heard, in order: each frame as the text of rows 1-2, and each bell or
// tune as it sounded.
struct Log {
  std::vector<std::string> events;

  // The last frame shown before the first event `what`.
  std::optional<std::string> FrameBefore(const std::string& what) const {
    std::optional<std::string> frame;
    for (const std::string& e : events) {
      if (e == what) return frame;
      if (e.rfind("frame ", 0) == 0) frame = e;
    }
    return std::nullopt;
  }
};

std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

class WatchedTerminal : public testing::ScriptedTerminal {
 public:
  explicit WatchedTerminal(Log& log) : log_(log) {}

  void Bell() override {
    ScriptedTerminal::Bell();
    log_.events.push_back("bell");
  }

 protected:
  // Only the frames drawn: like the real terminal, a frame of an unchanged screen is none.
  void Drawn(const Screen& s, bool urgent) override {
    ScriptedTerminal::Drawn(s, urgent);
    const std::string frame =
        "frame " + Trimmed(testing::Text(s, 1)) + "/" + Trimmed(testing::Text(s, 2));
    if (log_.events.empty() || log_.events.back() != frame) log_.events.push_back(frame);
  }

 private:
  Log& log_;
};

class WatchedTones : public ToneDevice {
 public:
  explicit WatchedTones(Log& log) : log_(log) {}
  void Play(const std::vector<Note>& notes) override {
    log_.events.push_back("tune of " + std::to_string(notes.size()));
  }

 private:
  Log& log_;
};

struct Rig {
  // `busy`: the terminal draws only the frames it must (see ScriptedTerminal::busy).
  explicit Rig(bool busy = false) { terminal.busy = busy; }

  Log log;
  WatchedTerminal terminal{log};
  testing::FakeClock clock;
  WatchedTones tones{log};
  testing::TempDir dir;
  testing::FakeStopRequest stop;
  testing::FaultyFileSystem files{stop, dir.path()};
  testing::CapturingPrinterPort printer;
  Console con{{terminal, clock, tones, files, printer, stop}};
};

struct BellCase {
  const char* name;
  void (*draw)(Console&);
  const char* frame_before;  // the frame shown right before the bell
  const char* frame_after;   // a frame shown after it, where the terminal has time for it
};

const BellCase kBellCases[] = {
    {"put_line_of_bell_between_drawings",
     [](Console& c) {
       c.Put("AB");
       c.PutLine("\a");
       c.Put("CD");
     },
     "frame AB/", "frame AB/CD"},
    {"bell_inside_one_put",
     [](Console& c) {
       c.Put("x");
       c.Put("y\az");
     },
     "frame xy/", "frame xyz/"},
    {"bell_inside_a_put_after_a_frame_was_shown",
     [](Console& c) {
       c.Put("x");
       c.Flush();
       c.Put("y\az");
     },
     "frame xy/", "frame xyz/"},
    {"bell_before_anything_is_drawn",
     [](Console& c) {
       c.Put("\a");
       c.Put("late");
     },
     "frame /", "frame late/"},
};

void PrintTo(const BellCase& c, std::ostream* os) {
  *os << c.name;
}

class BellOrder : public ::testing::TestWithParam<BellCase> {};

TEST_P(BellOrder, RingsAfterEarlierDrawingIsShownAndBeforeLaterDrawing) {
  for (const bool busy : {false, true}) {
    Rig rig(busy);
    GetParam().draw(rig.con);
    const std::string events = ::testing::PrintToString(rig.log.events);
    ASSERT_EQ(rig.terminal.bells, 1) << events;
    EXPECT_EQ(rig.log.FrameBefore("bell"), GetParam().frame_before)
        << (busy ? "busy terminal " : "") << events;
    if (busy) continue;  // nothing urgent follows the bell
    const auto bell = std::find(rig.log.events.begin(), rig.log.events.end(), "bell");
    EXPECT_NE(std::find(bell, rig.log.events.end(), GetParam().frame_after), rig.log.events.end())
        << events;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BellOrder, ::testing::ValuesIn(kBellCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Bell, LeavesCellsAndCursorAlone) {
  Rig rig;
  rig.con.MoveCursor(3, 10);
  rig.con.Put("\a\a");
  EXPECT_EQ(rig.terminal.bells, 2);
  EXPECT_EQ(rig.con.screen().CursorRow(), 3);
  EXPECT_EQ(rig.con.screen().Column(), 10);
  EXPECT_EQ(testing::Text(rig.con.screen(), 3), std::string(80, ' '));
}

TEST(Bell, LineEditorRefusalRingsAfterTheEchoIsShown) {
  Rig rig(/*busy=*/true);
  rig.terminal.Type("ab");
  rig.terminal.Press(testing::Keys("<up>"));  // not an editing key: refused with the bell
  rig.terminal.Type("c\r");
  EXPECT_EQ(rig.con.ReadLine(), "abc");
  EXPECT_EQ(rig.log.FrameBefore("bell"), "frame ab/");
}

TEST(PlayTune, StartsAfterTheScreenDrawnBeforeItIsShown) {
  for (const bool busy : {false, true}) {
    Rig rig(busy);
    rig.con.Put("DONE");
    rig.con.PlayTune(" mf mn l64 t255 c c# d d+ e f f# g g# a a- a# b- b");
    EXPECT_EQ(rig.log.FrameBefore("tune of 14"), "frame DONE/") << busy;
  }
}

}  // namespace
}  // namespace dyelist
