/*
 * Checks that a write cut off inside a multi-byte character still leaves the terminal a whole
 * UTF-8 stream once the next write is done. The test fills a raw pseudo-terminal that nobody
 * reads, has a second thread interrupt the write with a signal, then drains it, writes again and
 * decodes both parts together. Where the cut falls is not under its control, so it tries up to 20
 * new terminals until one cut lands inside a glyph.
 */
#include "host/tty.hh"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include "console/utf8.hh"
#include "support/fake_devices.hh"

namespace dyelist {
namespace {

// Everything the terminal's side can read now.
std::string Drain(int master) {
  std::string got;
  char buffer[65536];
  // Ends once nothing has come for 100 ms, as the slave is still open and gives no end of file.
  for (pollfd p{master, POLLIN, 0}; ::poll(&p, 1, 100) > 0;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

bool WholeUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const Utf8Char c = DecodeUtf8(bytes);
    if (c.status != Utf8Char::Status::kChar) return false;
    bytes.remove_prefix(c.length);
  }
  return true;
}

TEST(Tty, AWriteGivenUpInsideAGlyphIsFinishedByTheNext) {
  struct sigaction tick {
  }, previous{};
  tick.sa_handler = [](int) {};
  sigaction(SIGUSR1, &tick, &previous);  // no SA_RESTART: the signal interrupts the write
  const std::string glyphs = [] {
    std::string s;
    for (int i = 0; i < 100000; ++i) s += "\xE2\x89\x88";  // "≈" fills the terminal's buffers
    return s;
  }();
  bool cut_inside = false;
  for (int attempt = 0; attempt < 20 && !cut_inside; ++attempt) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave, &raw);
    // Raw mode keeps the terminal from altering output bytes, so the counts below hold.
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    testing::FakeStopRequest stop;
    stop.reason = SIGTERM;  // a stopping run gives up on a full terminal
    Tty tty(slave, slave, stop);
    const pthread_t writer = pthread_self();
    std::thread interrupt([writer] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      pthread_kill(writer, SIGUSR1);
    });
    EXPECT_FALSE(tty.Write(glyphs));
    interrupt.join();
    const std::string first = Drain(master);
    ASSERT_FALSE(first.empty());
    ASSERT_LT(first.size(), glyphs.size());
    // Each glyph has three bytes: a cut after 4096 leaves 1365 whole glyphs and one byte of the
    // next.
    cut_inside = first.size() % 3 != 0;
    EXPECT_TRUE(tty.Write("\x1b[HX"));
    const std::string all = first + Drain(master);
    EXPECT_TRUE(WholeUtf8(all)) << "cut after " << first.size() << " bytes";
    EXPECT_TRUE(all.ends_with("\x1b[HX"));
    close(master);
    close(slave);
  }
  sigaction(SIGUSR1, &previous, nullptr);
  if (!cut_inside) GTEST_SKIP() << "no write was cut inside a glyph";
}

}  // namespace
}  // namespace dyelist
