// The end of the help that is the POSIX host's own: the full-screen program's keys, the
// environment and the manual page.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.hh"

namespace dyelist {
namespace {

TEST(RunCommandLine, ThePosixHelpNamesTheKeysTheEnvironmentAndTheManual) {
  std::ostringstream out, err;
  const std::vector<std::string_view> args = {"--help"};
  ASSERT_EQ(RunCommandLine(args, out, err), 0);
  const std::string help = out.str();
  for (const char* named : {"F10", "Space, Down, Up", "Enter", "DYELIST_PRINTER", "DYELIST_SOUND",
                            "DYELIST_COLOURS", "dyelist(1)", "SIGINT"}) {
    EXPECT_NE(help.find(named), std::string::npos) << named;
  }
}

}  // namespace
}  // namespace dyelist
