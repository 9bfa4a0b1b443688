/*
 * Checks the bytes WriteOrderFile leaves on disk, and how the run ends when the file cannot be
 * opened or filled. WriteFor puts a form and a route into the program state and runs the step
 * directly, so no questions are answered first. Expected contents come from OrderFileBytes, which
 * takes the listing lines that vary with the form. A good run ends with status 0 and a failed one
 * with status 1.
 */
#include "orderform/order_file.hh"

#include <gtest/gtest.h>

#include <cerrno>

#include "picture.hh"
#include "program/steps.hh"
#include "support/fake_devices.hh"
#include "support/screen_text.hh"

namespace dyelist {
namespace {

using testing::CrLfLines;
using testing::Dump;
using testing::ExampleForm;
using testing::kExampleListing;
using testing::OrderFileBytes;
using testing::RowWith;
using testing::TestRig;

// Writes the order for `form` by route "2" and returns the run's status.
std::optional<int> WriteFor(TestRig& rig, const OrderForm& form) {
  // Both values must be set before the run, since starting at this step skips the screens that
  // normally ask for them.
  rig.program.order_form = form;
  rig.program.route_choice = "2";
  return rig.Run(Step::To(WriteOrderFile));
}

TEST(WriteOrderFile, TheWorkedExampleByteForByte) {
  TestRig rig;
  EXPECT_EQ(WriteFor(rig, ExampleForm()), 0);
  const std::string bytes = rig.dir.Read(kOrderFileName);
  EXPECT_EQ(bytes, OrderFileBytes({kExampleListing.begin(), kExampleListing.end()}));
  // The size and line count are written out as plain numbers, so a mistake shared by the program
  // and the OrderFileBytes helper would still show.
  EXPECT_EQ(bytes.size(), 524U);
  EXPECT_EQ(CrLfLines(bytes).size(), 13U);
  EXPECT_EQ(bytes.back(), '\n');  // no end-of-file byte after the last line end
  // Then the thank-you screen with the upload notice.
  EXPECT_EQ(RowWith(rig.con.screen(), "(Your order form is on disk as: INCLUDE.FRM)"), 10);
}

// A line breaks when the next field's column has already been passed. Length alone breaks nothing,
// even beyond column 80. With an empty form the tabs still leave 74 and 73 spaces, and the comment
// lines keep their two-space indent.
TEST(WriteOrderFile, FieldsStayWholeAndOnlyTabbingBreaksALine) {
  const OrderForm example = ExampleForm();
  const std::string name31 = "The Thirty-One Character BBS!!!";
  ASSERT_EQ(name31.size(), 31U);
  struct Case {
    const char* name;
    OrderForm form;
    std::vector<std::string> listing;
  } cases[] = {
      {"all empty", OrderForm{}, {std::string(74, ' '), std::string(73, ' '), "  ", "  "}},
      {"31-character name pushes the phone to a new line",
       [&] {
         // The name fills columns 3-33, so the next free column is 34, one past the phone's column
         // 33. The phone goes to a new line behind 32 spaces.
         auto f = example;
         f.bbs_name = name31;
         return f;
       }(),
       {"  " + name31, std::string(32, ' ') + "555-555-1234     Springfield              OH",
        kExampleListing[1], kExampleListing[2], kExampleListing[3]}},
      {"30-character name meets the phone",
       [&] {
         // One character less ends the name at column 32, and the phone follows at 33 without a
         // gap or a break.
         auto f = example;
         f.bbs_name = name31.substr(0, 30);
         return f;
       }(),
       {"  " + name31.substr(0, 30) + "555-555-1234     Springfield              OH",
        kExampleListing[1], kExampleListing[2], kExampleListing[3]}},
      {"long state and capacity stay on their lines",
       [&] {
         // The state starts at column 75 and its 19 characters reach column 93; the file keeps
         // them on the same line.
         auto f = example;
         f.state = "Ohio, United States";
         f.disk_mb = "1200000 MB";
         return f;
       }(),
       {kExampleListing[0].substr(0, 74) + "Ohio, United States",
        kExampleListing[1].substr(0, 73) + "1200000 MB", kExampleListing[2], kExampleListing[3]}},
      {"three-character capacity one column earlier",
       [&] {
         auto f = example;
         f.disk_mb = "120";
         return f;
       }(),
       {kExampleListing[0], kExampleListing[1].substr(0, 73) + "120", kExampleListing[2],
        kExampleListing[3]}},
      {"18-character phone pushes the city on",
       [&] {
         // Eighteen characters from column 33 end at 50, the column where the city belongs, so the
         // city moves to a new line behind 49 spaces.
         auto f = example;
         f.phone = "+1 555-555-1234 x9";
         return f;
       }(),
       {"  The Example Board             +1 555-555-1234 x9",
        std::string(49, ' ') + "Springfield              OH", kExampleListing[1],
        kExampleListing[2], kExampleListing[3]}},
  };
  for (const Case& c : cases) {
    TestRig rig;
    EXPECT_EQ(WriteFor(rig, c.form), 0) << c.name;
    EXPECT_EQ(rig.dir.Read(kOrderFileName), OrderFileBytes(c.listing)) << c.name;
  }
}

TEST(WriteOrderFile, ReplacesAnExistingFileWhole) {
  TestRig rig;
  // Far longer than the new order, so any old tail left behind would make the contents differ.
  rig.dir.Write(kOrderFileName, std::string(10000, 'z'));
  EXPECT_EQ(WriteFor(rig, OrderForm{}), 0);
  EXPECT_EQ(rig.dir.Read(kOrderFileName),
            OrderFileBytes({std::string(74, ' '), std::string(73, ' '), "  ", "  "}));
}

// The first case fails on opening the file, the second while writing it. Both must name the error,
// return 1 and never reach the thank-you screen.
TEST(WriteOrderFile, FailuresEndInTheErrorReport) {
  struct Case {
    const char* name;
    bool read_only;
    // Which write fails, counted from 1; 0 leaves writing alone.
    int write_fault_at;
    int write_error;
    std::string message;
    // File size after the failure. The refused open leaves the seven bytes of "old one" untouched.
    // The full disk keeps the first block of 512, as the 524-byte order needs a second.
    std::size_t bytes_kept;
  } cases[] = {
      {"read-only file", true, 0, 0, "Path/File access error", 7},
      {"disk fills at the second block", false, 2, ENOSPC, "Disk full", 512},
  };
  for (const Case& c : cases) {
    TestRig rig;
    rig.terminal.redirected = true;  // the report does not wait for a key
    if (c.read_only) {
      rig.dir.Write(kOrderFileName, "old one");
      rig.dir.MakeReadOnly(kOrderFileName);
      // The superuser is never refused by the permissions; give it the refusal they mean.
      if (!testing::ReadOnlyIsEnforced()) rig.files.open_for_writing = {1, EACCES};
    }
    if (c.write_fault_at > 0) rig.files.write = {c.write_fault_at, c.write_error};
    EXPECT_EQ(WriteFor(rig, ExampleForm()), 1) << c.name;
    const Screen& s = rig.con.screen();
    EXPECT_NE(RowWith(s, c.message + " in line 3510 of module DYELIST! at address "), 0)
        << c.name << "\n"
        << Dump(s);
    EXPECT_EQ(RowWith(s, "We thank you!"), 0) << c.name;
    EXPECT_EQ(rig.dir.Read(kOrderFileName).size(), c.bytes_kept) << c.name;
  }
}

}  // namespace
}  // namespace dyelist
