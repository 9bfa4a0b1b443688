// The keys that tests write as text: what the decoder makes of the bytes xterm sends for them is
// the keys themselves, so a test's "<f10>" and a user's F10 are one key.

#include "support/key_text.hh"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "host/key_decoder.hh"

namespace dyelist {
namespace {

using testing::Keys;
using testing::XtermBytes;

TEST(KeyText, NamesTheKeysAndTheDecoderAgrees) {
  // Esc alone comes last: a byte after it would make it the start of a sequence.
  const char* text =
      "a<up><down><right><left><home><end><pgup><pgdn><ins><del><f1><f2><f3><f4><f5><f6><f7>"
      "<f8><f9><f10><f11><f12><ret><tab><bs><lt>z<ctrl-left><ctrl-right><ctrl-home><ctrl-end>"
      "<ctrl-pgup><ctrl-pgdn><ctrl-a><ctrl-r><ctrl-z><esc>";
  const std::vector<Key> keys = Keys(text);
  ASSERT_EQ(keys.size(), 38U);
  EXPECT_EQ(keys[0], Key::Char('a'));
  EXPECT_EQ(keys[2], Key::Extended(scan::kDown));
  EXPECT_EQ(keys[20], Key::Extended(scan::kF10));
  EXPECT_EQ(keys[23], Key::Char(chr::kEnter));
  EXPECT_EQ(keys[26], Key::Char('<'));
  EXPECT_EQ(keys[28], Key::Extended(scan::kCtrlLeft));
  EXPECT_EQ(keys[35], Key::Char(18));

  KeyDecoder decoder;
  decoder.Feed(XtermBytes(text));
  std::vector<Key> decoded;
  while (std::optional<Key> k = decoder.Next()) decoded.push_back(*k);
  while (std::optional<Key> k = decoder.Next(/*timed_out=*/true)) decoded.push_back(*k);
  EXPECT_EQ(decoded, keys);
}

TEST(KeyText, AKeyNameNotInTheListIsAFaultInTheTest) {
  EXPECT_THROW(Keys("<dwn>"), std::invalid_argument);
  EXPECT_THROW(Keys("<down"), std::invalid_argument);
  EXPECT_THROW(XtermBytes("<F10>"), std::invalid_argument);
  EXPECT_THROW(Keys("<ctrl-1>"), std::invalid_argument);
  EXPECT_TRUE(Keys("").empty());
}

}  // namespace
}  // namespace dyelist
