// The terminal emulator of the end-to-end tests and pictures, fed as the pty delivers bytes: in
// reads that may end anywhere.

#include "virtual_terminal.hh"

#include <gtest/gtest.h>

#include <string>

namespace dyelist::e2e {
namespace {

TEST(VirtualTerminal, GlyphsCutBetweenReadsAreJoined) {
  const std::string bytes = "a\xE2\x95\x90\x1b[31m\xC3\xA9z";  // a, double horizontal, e acute
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    VirtualTerminal t(1, 6);
    t.Feed(bytes.substr(0, cut));
    t.Feed(bytes.substr(cut));
    EXPECT_EQ(t.Text(1), "a\xCD\x82z  ") << "cut after byte " << cut;
  }
  VirtualTerminal t(1, 6);
  for (char c : bytes) t.Feed(std::string(1, c));
  EXPECT_EQ(t.Text(1), "a\xCD\x82z  ");
}

}  // namespace
}  // namespace dyelist::e2e
