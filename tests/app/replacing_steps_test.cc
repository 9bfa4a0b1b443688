// The steps by which a new colour file takes the place of the old one, and what a failure at
// each leaves, on whichever file system the host has.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "batch_rig.hh"
#include "colouriser/sample_directory.hh"

namespace dyelist {
namespace {

using testing::Batch;
using namespace testing::sample;

// The new file reaches the disk before it takes the place of the old one.
TEST(ReplacingOutputs, TheNewFileIsWrittenOutBeforeItReplacesTheOld) {
  Batch batch;
  batch.dir.Write("WC.ASC", Joined(kSample));
  batch.dir.Write("OUT.ANS", "LAST MONTH");
  ASSERT_EQ(batch.Run(OutputMode::kAnsi, "OUT.ANS"), 0) << batch.err.str();
  ASSERT_EQ(batch.fs.replacement_calls.size(), 3U);
  const std::string handle = batch.fs.replacement_calls[0].substr(std::string("create ").size());
  EXPECT_EQ(
      batch.fs.replacement_calls,
      (std::vector<std::string>{"create " + handle, "write-out " + handle, "replace " + handle}));
}

// What a failure at the last step leaves is said.
TEST(ReplacingOutputs, AFailureAtTheLastStepSaysWhatItLeft) {
  const struct {
    const char* name;
    ReplaceLeft left;
    int error;
    std::string message;
  } cases[] = {
      {"the folder not written out", ReplaceLeft::kNotOnDisk, EIO,
       "dyelist: OUT.ANS: Device I/O error: the file has been replaced, but the new one may not be "
       "on the disk yet\n"},
      {"a copy in place cut short", ReplaceLeft::kPartOfNewFile, ENOSPC,
       "dyelist: OUT.ANS: Disk full: the file holds only the start of the new one, which was being "
       "copied into it\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Batch batch;
    batch.dir.Write("WC.ASC", Joined(kSample));
    batch.dir.Write("OUT.ANS", "LAST MONTH");
    batch.fs.replace = {.at_call = 1, .error = c.error};
    batch.fs.replace_left = c.left;
    EXPECT_EQ(batch.Run(OutputMode::kAnsi, "OUT.ANS"), 1);
    EXPECT_EQ(batch.err.str(), c.message);
    EXPECT_EQ(batch.out.str(), "");
  }
}

TEST(ReplacingOutputs, AnInterruptedCreationIsTriedAgain) {
  Batch batch;
  batch.dir.Write("WC.ASC", Joined(kSample));
  batch.dir.Write("OUT.ANS", "LAST MONTH");
  batch.fs.open_for_writing = {.at_call = 1, .error = EINTR};
  EXPECT_EQ(batch.Run(OutputMode::kAnsi, "OUT.ANS"), 0) << batch.err.str();
  EXPECT_EQ(batch.dir.Read("OUT.ANS"), Joined(kSampleAnsi));
}

}  // namespace
}  // namespace dyelist
