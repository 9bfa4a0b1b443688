// The printed order on the POSIX host's real printer ports: a character device and a spooler.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "console/keys.hh"
#include "host/posix_printer_port.hh"
#include "orderform/printed_order.hh"
#include "picture.hh"
#include "program/steps.hh"
#include "support/fake_devices.hh"
#include "support/key_text.hh"
#include "support/printer_pty.hh"

namespace dyelist {
namespace {

using testing::ExampleForm;
using testing::kExampleListing;
using testing::LetterBytes;
using testing::TestRig;

using testing::PrinterPty;

// Prints the worked example on a real port for `setting` and quits at the restart prompt.
std::optional<int> PrintOn(const std::string& setting) {
  TestRig rig{std::string_view(setting)};
  rig.program.route_choice = "1";
  rig.program.order_form = ExampleForm();
  rig.con.AssignSoftKey(10, kQuitMarker + "\r");
  rig.terminal.Press(testing::Keys("<f10>"));
  return rig.Run(Step::To(PrintOrder));
}

TEST(PrintOrder, ReachesACharacterDeviceAndASpooler) {
  const std::string letter = LetterBytes(ExampleForm(), kExampleListing);
  {
    PrinterPty pty;
    ASSERT_GE(pty.slave, 0);
    EXPECT_EQ(PrintOn(pty.slave_path), 0);
    EXPECT_EQ(pty.ReadAtMaster(letter.size()), letter);
  }
  {
    testing::TempDir out;
    EXPECT_EQ(PrintOn("|cat > '" + out.Path("spooled") + "'"), 0);
    EXPECT_EQ(out.Read("spooled"), letter);
  }
}

}  // namespace
}  // namespace dyelist
