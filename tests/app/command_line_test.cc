#include "app/command_line.hh"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "batch_rig.hh"
#include "colouriser/sample_directory.hh"
#include "program/steps.hh"
#include "support/fake_devices.hh"
#include "support/fake_files.hh"
#include "support/temp_dir.hh"

namespace dyelist {
namespace {

using testing::Batch;
using testing::FaultyFileSystem;
using testing::kNoTitle;
using namespace testing::sample;

TEST(ParseCommandLine, ReadsEveryForm) {
  const struct {
    std::vector<std::string_view> args;
    OutputMode mode;
    std::string output, source;
  } cases[] = {
      {{"--ansi", "OUT.ANS"}, OutputMode::kAnsi, "OUT.ANS", "WC.ASC"},
      {{"--wildcat=OUT.BBS"}, OutputMode::kWildcat, "OUT.BBS", "WC.ASC"},
      {{"--source", "dir/MAY.ASC", "--ansi", "A"}, OutputMode::kAnsi, "A", "dir/MAY.ASC"},
      {{"--wildcat", "B", "--source=JUNE.ASC"}, OutputMode::kWildcat, "B", "JUNE.ASC"},
      {{"--ansi="}, OutputMode::kAnsi, "", "WC.ASC"},  // the file layer refuses the empty name
      {{"--ansi", "--help"}, OutputMode::kAnsi, "--help", "WC.ASC"},  // a value, not an option
      {{"--wildcat", "-", "--source", "-x"}, OutputMode::kWildcat, "-", "-x"},
      {{"--ansi", "A", "--"}, OutputMode::kAnsi, "A", "WC.ASC"},
  };
  for (const auto& c : cases) {
    const CommandLineRequest parsed = ParseCommandLine(c.args);
    const auto* request = std::get_if<BatchRequest>(&parsed);
    ASSERT_NE(request, nullptr) << c.args[0];
    EXPECT_EQ(request->mode, c.mode);
    EXPECT_EQ(request->output, c.output);
    EXPECT_EQ(request->source, c.source);
  }
}

struct Printed {
  int status;
  std::string out, err;
};

Printed RunWith(std::vector<std::string_view> args) {
  std::ostringstream out, err;
  const int status = RunCommandLine(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(RunCommandLine, HelpVersionAndWrongUsage) {
  const struct {
    std::vector<std::string_view> args;
    int status;
    std::string out_starts, err_starts;
  } cases[] = {
      {{"--help"}, 0, "usage: dyelist", ""},
      {{"-h"}, 0, "usage: dyelist", ""},
      {{"--ansi", "X", "--help"}, 0, "usage: dyelist", ""},
      {{"--version"}, 0, "dyelist 1.10\n", ""},
      {{"--colour"}, 2, "", "dyelist: unknown argument '--colour'\nusage: dyelist"},
      {{"OUT.ANS"}, 2, "", "dyelist: unknown argument 'OUT.ANS'\nusage: dyelist"},
      {{"--ansi"}, 2, "", "dyelist: --ansi needs a file name\nusage: dyelist"},
      {{"--source"}, 2, "", "dyelist: --source needs a file name\nusage: dyelist"},
      {{"-x", "--ansi", "A"}, 2, "", "dyelist: unknown argument '-x'\nusage: dyelist"},
      {{"--help=yes"}, 2, "", "dyelist: unknown argument '--help=yes'\nusage: dyelist"},
      {{"--ansi", "A", "--", "B"}, 2, "", "dyelist: unknown argument 'B'\nusage: dyelist"},
      {{"--", "--ansi", "A"}, 2, "", "dyelist: unknown argument '--ansi'\nusage: dyelist"},
      {{"--source", "S"},
       2,
       "",
       "dyelist: give --ansi OUTPUT, --wildcat OUTPUT or --html OUTPUT\n"},
      {{"--ansi", "A", "--wildcat", "B"},
       2,
       "",
       "dyelist: give one of --ansi, --wildcat and --html"},
      {{"--ansi", "A", "--ansi", "B"}, 2, "", "dyelist: give one of --ansi, --wildcat and --html"},
      {{"--ansi", "A", "--source", "S", "--source=T"}, 2, "", "dyelist: give --source once"},
  };
  for (const auto& c : cases) {
    const Printed printed = RunWith(c.args);
    EXPECT_EQ(printed.status, c.status) << c.args[0];
    EXPECT_TRUE(printed.out.starts_with(c.out_starts)) << c.args[0] << ": " << printed.out;
    EXPECT_TRUE(printed.err.starts_with(c.err_starts)) << c.args[0] << ": " << printed.err;
    if (c.out_starts.empty()) {
      EXPECT_EQ(printed.out, "") << c.args[0];
    }
    if (c.err_starts.empty()) {
      EXPECT_EQ(printed.err, "") << c.args[0];
    }
  }
}

TEST(BatchConversion, WritesTheColourFileAndCountsListings) {
  const struct {
    OutputMode mode;
    const Lines& expected;
  } cases[] = {{OutputMode::kAnsi, kSampleAnsi}, {OutputMode::kWildcat, kSampleWildcat}};
  for (const auto& c : cases) {
    Batch batch;
    batch.dir.Write("MAY.ASC", Joined(kSample));
    EXPECT_EQ(batch.Run(c.mode, "OUT.TXT", "MAY.ASC"), 0);
    EXPECT_EQ(batch.out.str(), "OUT.TXT: 2 listings\n");
    EXPECT_EQ(batch.err.str(), "");
    EXPECT_EQ(batch.dir.Read("OUT.TXT"), Joined(c.expected));
  }
}

TEST(BatchConversion, SameBytesAsTheInteractiveRun) {
  const std::string sample = testing::ReadFileBytes(DYELIST_SAMPLE_DIRECTORY);
  ASSERT_FALSE(sample.empty());
  for (int item : {1, 2}) {
    testing::TestRig rig;
    rig.dir.Write("WC.ASC", sample);
    rig.terminal.Press(
        testing::Keys(item == 2 ? "<down><ret>SCREEN.OUT<ret>" : "<ret>SCREEN.OUT<ret>"));
    rig.terminal.TypeLater("x");  // ends the completion screen's wait
    rig.Run(Step::To(StartUp));
    ASSERT_EQ(rig.tones.tunes.size(), 1U) << "the interactive run did not complete";

    Batch batch;
    batch.dir.Write("WC.ASC", sample);
    EXPECT_EQ(batch.Run(item == 1 ? OutputMode::kAnsi : OutputMode::kWildcat, "BATCH.OUT"), 0);
    EXPECT_EQ(batch.out.str(), "BATCH.OUT: 36 listings\n");
    EXPECT_EQ(batch.dir.Read("BATCH.OUT"), rig.dir.Read("SCREEN.OUT")) << "item " << item;
  }
}

TEST(BatchConversion, FailuresAndTheirStatus) {
  const std::string last_month = "LAST MONTH'S FILE\r\n";
  Lines one_record = kSample;
  one_record.erase(one_record.begin() + 11, one_record.begin() + 14);
  const struct {
    const char* name;
    std::optional<std::string> source;  // WC.ASC; nothing: none
    std::string output;
    int status;
    std::string err_starts;
    std::string out;
    std::optional<std::string> output_holds;  // nothing: not checked here
  } cases[] = {
      {"no source", std::nullopt, "OUT.ANS", 1, "dyelist: File not found\n", "", last_month},
      {"output is the source", Joined(kSample), "WC.ASC", 1, "dyelist: File already open\n", "",
       Joined(kSample)},
      {"empty output name", Joined(kSample), "", 1, "dyelist: Bad file name or number\n", "", {}},
      {"missing folder",
       Joined(kSample),
       "NOWHERE/OUT.ANS",
       1,
       "dyelist: Path not found\n",
       "",
       {}},
      {"no title line", kNoTitle, "OUT.ANS", 2,
       "dyelist: WC.ASC has no title line (\"Panterrestria\" in columns 18-30); OUT.ANS is left "
       "as it was\n",
       "", last_month},
      {"no trailer", Joined(Lines(kSample.begin(), kSample.begin() + 19)), "OUT.ANS", 1,
       "dyelist: Input past end of file\n", "", last_month},
      {"one listing", Joined(one_record), "OUT.ANS", 0, "", "OUT.ANS: 1 listing\n", std::nullopt},
  };
  for (const auto& c : cases) {
    Batch batch;
    if (c.source) batch.dir.Write("WC.ASC", *c.source);
    if (c.output == "OUT.ANS") batch.dir.Write(c.output, last_month);
    const std::vector<std::string> before = batch.dir.Names();
    EXPECT_EQ(batch.Run(OutputMode::kAnsi, c.output), c.status) << c.name;
    EXPECT_EQ(batch.err.str(), c.err_starts) << c.name;
    EXPECT_EQ(batch.out.str(), c.out) << c.name;
    EXPECT_EQ(batch.dir.Names(), before) << c.name;
    if (c.output_holds) {
      EXPECT_EQ(batch.dir.Read(c.output), *c.output_holds) << c.name;
    }
    EXPECT_EQ(batch.fs.open_handles, 0) << c.name;
  }
}

TEST(BatchConversion, AFailedRunLeavesThePreviousFileWhole) {
  struct Case {
    const char* name;
    void (*fault)(FaultyFileSystem&);
    const char* message;
  };
  const Case cases[] = {
      {"full disk: the new file is written beside the old one",
       [](FaultyFileSystem& fs) { fs.write = {.at_call = 2, .error = ENOSPC}; },
       "dyelist: Disk full: there is no room for the new file beside OUT.ANS, which is kept until "
       "the new one is complete; OUT.ANS is left as it was\n"},
      {"past the size limit",
       [](FaultyFileSystem& fs) { fs.write = {.at_call = 2, .error = EFBIG}; },
       "dyelist: Disk full: the file would pass the largest size this process may write (ulimit "
       "-f); OUT.ANS is left as it was\n"},
      {"writing out the new file fails",
       [](FaultyFileSystem& fs) { fs.write_out = {.at_call = 1, .error = EIO}; },
       "dyelist: Device I/O error; OUT.ANS is left as it was\n"},
      {"putting it in place fails",
       [](FaultyFileSystem& fs) { fs.replace = {.at_call = 1, .error = EXDEV}; },
       "dyelist: Device I/O error; OUT.ANS is left as it was\n"},
  };
  const Lines big = WithExtraRecords(40);  // enough lines for three blocks of output
  for (const Case& c : cases) {
    Batch batch;
    c.fault(batch.fs);
    batch.dir.Write("WC.ASC", Joined(big));
    batch.dir.Write("OUT.ANS", "LAST MONTH");
    EXPECT_EQ(batch.Run(OutputMode::kAnsi, "OUT.ANS"), 1) << c.name;
    EXPECT_EQ(batch.err.str(), c.message) << c.name;
    EXPECT_EQ(batch.out.str(), "") << c.name;
    EXPECT_EQ(batch.dir.Read("OUT.ANS"), "LAST MONTH") << c.name;
    EXPECT_EQ(batch.dir.Names(), (std::vector<std::string>{"OUT.ANS", "WC.ASC"})) << c.name;
  }
}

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

TEST(BatchConversion, NamesFromTheCommandLineAreTheFileSystemsOwn) {
  Batch batch;
  batch.dir.Write("MAI \xC3\xA9t\xC3\xA9.ASC", Joined(kSample));  // UTF-8, as a shell passes it
  EXPECT_EQ(batch.Run(OutputMode::kWildcat, "\xC3\x89T\xC3\x89.BBS", "MAI \xC3\xA9t\xC3\xA9.ASC"),
            0)
      << batch.err.str();
  EXPECT_EQ(batch.dir.Read("\xC3\x89T\xC3\x89.BBS"), Joined(kSampleWildcat));
}

}  // namespace
}  // namespace dyelist
