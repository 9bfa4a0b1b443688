// Batch mode's replacement of a colour file on the POSIX host: the permissions and a symbolic
// link to it stay.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "batch_rig.hh"
#include "colouriser/sample_directory.hh"

namespace dyelist {
namespace {

using testing::Batch;
using namespace testing::sample;

TEST(BatchConversion, ReplacesAFileKeepingItsPermissionsAndTheLinkToIt) {
  Batch batch;
  batch.dir.Write("WC.ASC", Joined(kSample));
  batch.dir.Write("REAL.ANS", "LAST MONTH");
  ASSERT_EQ(::chmod(batch.dir.Path("REAL.ANS").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("REAL.ANS", batch.dir.Path("LINK.ANS").c_str()), 0);
  EXPECT_EQ(batch.Run(OutputMode::kAnsi, "LINK.ANS"), 0) << batch.err.str();
  EXPECT_EQ(batch.dir.Read("REAL.ANS"), Joined(kSampleAnsi));
  struct stat st {};
  ASSERT_EQ(::lstat(batch.dir.Path("LINK.ANS").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  ASSERT_EQ(::stat(batch.dir.Path("REAL.ANS").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640U);
  EXPECT_EQ(batch.dir.Names(), (std::vector<std::string>{"LINK.ANS", "REAL.ANS", "WC.ASC"}));
}

}  // namespace
}  // namespace dyelist
