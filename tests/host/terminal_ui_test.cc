// The terminal front end on a pseudo-terminal inside the test: frames, keys, the frame rate and
// a terminal that goes away.

#include "host/terminal_ui.hh"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

#include "console/program_exit.hh"
#include "render_check.hh"
#include "support/fake_devices.hh"
#include "virtual_terminal.hh"

namespace dyelist {
namespace {

// A pty whose far end the test holds, with a thread that reads everything written to it.
class Pty {
 public:
  // The size is set as the pair opens, so it is in place before a TerminalUi is made on the slave.
  // A failed openpty throws before the thread starts, and the destructor then does not run.
  explicit Pty(int rows = 25) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("pty");
    // Reading has to go on beside the test: a pty holds only a limited amount, and a writer on the
    // slave would block once it is full.
    reader_ = std::thread([this] {
      char buffer[8192];
      pollfd pfd{master_, POLLIN, 0};
      while (!stop_) {
        // The wait is cut into steps of 20 ms so that stop_ is looked at again; a plain read on a
        // silent terminal would never return and the destructor's join would hang.
        if (::poll(&pfd, 1, 20) <= 0) continue;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        std::lock_guard lock(mutex_);
        output_.append(buffer, static_cast<std::size_t>(n));
      }
    });
  }
  ~Pty() {
    stop_ = true;
    // Joined before the descriptors are closed, because the thread polls and reads master_ until
    // it ends.
    reader_.join();
    ::close(master_);
    ::close(slave_);
  }
  int slave() const { return slave_; }
  // Returns void because ASSERT_EQ needs it; a short write ends this function and marks the test
  // failed, but the test itself runs on.
  void Type(std::string_view bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What has arrived once nothing more came for a moment.
  std::string Output() {
    // The text grows from the opening of the pty and is never cleared. With 300 bytes there at the
    // first look and still 300 at the second, the call returns after about 100 ms; with nothing in
    // the first 50 ms it returns an empty string.
    std::size_t size = 0;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // Taken after the sleep and released at the end of each pass, so the reader can append while
      // this thread sleeps.
      std::lock_guard lock(mutex_);
      if (output_.size() == size) return output_;
      size = output_.size();
    }
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};

constexpr TerminalProfile kProfile{ColourDepth::kTrueColour};

std::size_t Count(std::string_view haystack, std::string_view needle) {
  std::size_t n = 0;
  // The search goes on one byte after each match, so overlapping matches count too: "aa" is found
  // twice in "aaa".
  for (std::size_t at = haystack.find(needle); at != std::string_view::npos;
       at = haystack.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

TEST(TerminalUi, BusyFramesAreDrawnAtABoundedRate) {
  Pty pty;
  Screen screen;
  const auto start = std::chrono::steady_clock::now();
  {
    // The inner block ends the TerminalUi before the time is taken and the output read, so
    // whatever it still writes on the way out falls within both.
    testing::FakeStopRequest stop;
    TerminalUi ui(pty.slave(), pty.slave(), kProfile, stop);
    for (int i = 0; i < 20'000; ++i) {
      screen.MoveCursor(5, 5);
      // The letter changes on each pass, so no call can be skipped for want of a change; only the
      // rate limit keeps the number of frames down.
      screen.WriteChar(static_cast<std::uint8_t>('A' + i % 26));
      ui.Present(screen, /*urgent=*/false);
    }
    screen.MoveCursor(5, 5);
    screen.WriteChar('!');
    ui.Present(screen, /*urgent=*/true);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string out = pty.Output();
  // Frames are counted by the sequence that puts the cursor at row 5, column 5, where each pass
  // writes its letter.
  const std::size_t frames = Count(out, "\x1b[5;5H");
  // The limit grows with the time measured, so a slow machine does not fail: half a second allows
  // 0.5 * 60 + 3 = 33 frames.
  EXPECT_LE(static_cast<double>(frames), seconds * 60 + 3) << "in " << seconds << " s";
  e2e::VirtualTerminal vt(25, 80);
  vt.Feed(out);
  EXPECT_EQ(vt.Cell(5, 5).code, '!') << "the urgent frame shows the latest screen";
}

TEST(TerminalUi, UnchangedScreenIsNotSentAgain) {
  Pty pty;
  Screen screen;
  std::size_t first = 0;
  {
    testing::FakeStopRequest stop;
    TerminalUi ui(pty.slave(), pty.slave(), kProfile, stop);
    ui.Present(screen, true);
    // Output() waits for the first frame to settle; a length taken too early would make its late
    // bytes look like a second frame.
    first = pty.Output().size();
    for (int i = 0; i < 100; ++i) ui.Present(screen, true);
    // Checked while ui still exists, so nothing its destructor may write enters the comparison. As
    // the output only grows, an equal length means that not one byte was added.
    EXPECT_EQ(pty.Output().size(), first);
  }
}

TEST(TerminalUi, TwentyFourRowsFollowTheCursorAndTheRowsWritten) {
  Pty pty(24);
  Screen screen;
  e2e::VirtualTerminal vt(24, 80);
  std::size_t fed = 0;
  const auto update = [&] {
    const std::string out = pty.Output();
    // Output() returns everything since the start, so only the part after fed goes to the
    // emulator: after 500 bytes and then 620, it gets the last 120. Feeding the whole again would
    // replay old frames.
    vt.Feed(std::string_view(out).substr(fed));
    fed = out.size();
  };
  testing::FakeStopRequest stop;
  TerminalUi ui(pty.slave(), pty.slave(), kProfile, stop);
  screen.SetColour(7, 0);
  for (int row = 1; row <= 25; ++row) {
    screen.MoveCursor(row, 1);
    screen.Write("ROW" + std::to_string(row));
  }
  screen.MoveCursor(12, 1);
  screen.ShowCursor(CursorShape::kUnderline);
  ui.Present(screen, true);
  update();
  // The blank after "ROW1" tells row 1 from rows 10 to 19, which begin with the same four
  // characters.
  EXPECT_TRUE(vt.TextIs(1, 1, "ROW1 ", 7, 0)) << "rows 1 to 24 at first\n" << vt.Dump();
  EXPECT_TRUE(vt.TextIs(24, 1, "ROW24", 7, 0));

  // Written on row 25: the view moves down one row, and the cursor's row is still in it.
  screen.MoveCursor(25, 1);
  screen.Write("LAST");
  screen.MoveCursor(12, 1);
  ui.Present(screen, true);
  update();
  // "LAST" covers four of the five characters of "ROW25", which leaves "LAST5".
  EXPECT_TRUE(vt.TextIs(24, 1, "LAST5", 7, 0)) << vt.Dump();
  EXPECT_TRUE(vt.TextIs(1, 1, "ROW2 ", 7, 0));
  // The view now shows rows 2 to 25, so screen row 12 is terminal row 12 - 1 = 11.
  EXPECT_EQ(vt.CursorRow(), 11);

  // Rows in the middle written: the view stays.
  screen.MoveCursor(10, 1);
  screen.Write("MID");
  ui.Present(screen, true);
  update();
  EXPECT_TRUE(vt.TextIs(24, 1, "LAST5", 7, 0));
  EXPECT_EQ(vt.CursorRow(), 9);

  // The cursor on row 1: the view moves up again.
  screen.MoveCursor(1, 1);
  // Nothing is written this time; row 1 lies outside rows 2 to 25, so the cursor alone must bring
  // the view back.
  ui.Present(screen, true);
  update();
  EXPECT_TRUE(vt.TextIs(1, 1, "ROW1 ", 7, 0)) << vt.Dump();
  EXPECT_TRUE(vt.TextIs(24, 1, "ROW24", 7, 0));
  EXPECT_EQ(vt.CursorRow(), 1);
}

TEST(TerminalUi, ReadsKeysWithTheEscTimeout) {
  Pty pty;
  testing::FakeStopRequest stop;
  TerminalUi ui(pty.slave(), pty.slave(), kProfile, stop);
  EXPECT_EQ(ui.ReadKey(0), std::nullopt);
  // The arrow's sequence and the letter arrive in one write, so the second key must be there for a
  // wait of 0 ms once the first has been returned.
  pty.Type("\x1b[Bq");
  EXPECT_EQ(ui.ReadKey(1000), Key::Extended(scan::kDown));
  EXPECT_EQ(ui.ReadKey(0), Key::Char('q'));
  pty.Type("\x1b");
  EXPECT_EQ(ui.ReadKey(50), std::nullopt) << "Esc may still be the start of a sequence";
  // Bounded, so that a timeout that never comes fails the test instead of hanging it: the Esc
  // comes at its timeout, long before the bound.
  const auto bound = std::chrono::milliseconds(KeyDecoder::kEscTimeoutMs + 2000);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ui.ReadKey(static_cast<int>(bound.count())), Key::Char(chr::kEsc));
  const auto waited = std::chrono::steady_clock::now() - start;
  // The wait counts from the Esc, of which 50 ms have gone already.
  EXPECT_GE(waited, std::chrono::milliseconds(KeyDecoder::kEscTimeoutMs - 60));
  EXPECT_LT(waited, bound);
}

TEST(TerminalUiDeathTest, TerminalGoneEndsTheRunAsAHangUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Runs in the death test's child process and reports by exit status: 42 for the expected end, 2
  // if no pty could be opened, 3 for a wrong status or reason, 4 if ReadKey returned.
  auto run = [] {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) std::_Exit(2);
    testing::FakeStopRequest stop;
    TerminalUi ui(slave, slave, kProfile, stop);
    ::close(master);
    try {
      // A wait without a limit, so only the loss of the terminal can end it.
      ui.ReadKey(-1);
    } catch (const ProgramExit& exit) {
      // The terminal asked the run's stop request for the end, once, as a hang-up.
      std::_Exit(exit.status == 128 + SIGHUP && stop.Reason() == SIGHUP && stop.requests == 1 ? 42
                                                                                              : 3);
    }
    std::_Exit(4);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(42), "");
}

TEST(TerminalUi, AStopAlreadyAskedForIsTheOneALostTerminalEndsBy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) std::_Exit(2);
    testing::FakeStopRequest stop;
    TerminalUi ui(slave, slave, kProfile, stop);
    ::close(master);
    // Set before the key wait meets the closed terminal, so the exit must be 128 + SIGTERM = 143
    // and not the hang-up's 129.
    stop.reason = SIGTERM;
    try {
      ui.ReadKey(-1);
    } catch (const ProgramExit& exit) {
      std::_Exit(exit.status == 128 + SIGTERM && stop.Reason() == SIGTERM ? 42 : 3);
    }
    std::_Exit(4);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(42), "");
}

TEST(TerminalUi, TheRunsStopRequestEndsAKeyWaitAndAFrame) {
  Pty pty;
  testing::FakeStopRequest stop;
  TerminalUi ui(pty.slave(), pty.slave(), kProfile, stop);
  Screen screen;
  ui.Present(screen, true);
  stop.reason = SIGINT;
  // The reason stays set, so both calls meet the same stop. Present gets the screen already shown,
  // so the exit cannot depend on there being something to draw.
  for (const auto& wait : {std::function<void()>([&] { ui.ReadKey(-1); }),
                           std::function<void()>([&] { ui.Present(screen, true); })}) {
    try {
      wait();
      ADD_FAILURE() << "the stop was not acted on";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, 128 + SIGINT);
    }
  }
  EXPECT_EQ(stop.requests, 0);  // a terminal that is still there asks for nothing
}

}  // namespace
}  // namespace dyelist
