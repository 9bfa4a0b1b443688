// The web page and the UTF-8 colour file of batch mode: asked for on the command line, written
// over the same file as the colour file, failing as it fails.

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.hh"
#include "batch_rig.hh"
#include "colouriser/page_reader.hh"
#include "colouriser/sample_directory.hh"
#include "colouriser/shown_rows.hh"
#include "console/cp437.hh"

namespace dyelist {
namespace {

using testing::Batch;
using testing::kNoTitle;
using namespace testing::sample;

// The accepted lines cover a value given as the next word and after "=", and --utf8 both before
// and after the option it goes with. A page request carries the ANSI mode, since the page shows
// the ANSI colours; the last case has no --utf8 and so keeps code page 437.
TEST(BatchOutputs, CommandLine) {
  const struct {
    std::vector<std::string_view> args;
    OutputMode mode;
    OutputForm form;
    std::string output;
  } cases[] = {
      {{"--html", "MAY.HTML"}, OutputMode::kAnsi, OutputForm::kHtmlPage, "MAY.HTML"},
      {{"--source", "S", "--html=P"}, OutputMode::kAnsi, OutputForm::kHtmlPage, "P"},
      {{"--ansi", "A", "--utf8"}, OutputMode::kAnsi, OutputForm::kUtf8, "A"},
      {{"--utf8", "--wildcat=B"}, OutputMode::kWildcat, OutputForm::kUtf8, "B"},
      {{"--wildcat", "B"}, OutputMode::kWildcat, OutputForm::kCodePage437, "B"},
  };
  for (const auto& c : cases) {
    const CommandLineRequest parsed = ParseCommandLine(c.args);
    const auto* request = std::get_if<BatchRequest>(&parsed);
    // The request is dereferenced below, so a line parsed as anything else has to stop the test
    // here.
    ASSERT_NE(request, nullptr) << c.args[0];
    EXPECT_EQ(request->mode, c.mode) << c.args[0];
    EXPECT_EQ(request->form, c.form) << c.args[0];
    EXPECT_EQ(request->output, c.output) << c.args[0];
  }
  // Two outputs are refused even when their options differ. A lone --utf8 gets the message about
  // the absent output, not the one about what it goes with.
  const struct {
    std::vector<std::string_view> args;
    std::string problem;
  } wrong[] = {
      {{"--html", "P", "--utf8"}, "--utf8 goes with --ansi or --wildcat; the page is UTF-8"},
      {{"--html", "P", "--ansi", "A"}, "give one of --ansi, --wildcat and --html, once"},
      {{"--utf8"}, "give --ansi OUTPUT, --wildcat OUTPUT or --html OUTPUT"},
      {{"--html"}, "--html needs a file name"},
  };
  for (const auto& c : wrong) {
    const CommandLineRequest parsed = ParseCommandLine(c.args);
    const auto* problem = std::get_if<WrongUsage>(&parsed);
    ASSERT_NE(problem, nullptr) << c.problem;
    EXPECT_EQ(problem->problem, c.problem);
  }
  std::ostringstream out, err;
  const std::vector<std::string_view> help = {"--help"};
  EXPECT_EQ(RunCommandLine(help, out, err), 0);
  // Only the option names are looked for, so the help's wording can change without breaking this
  // test.
  for (std::string_view option : {"--html OUTPUT", "--utf8"}) {
    EXPECT_NE(out.str().find(option), std::string::npos) << option;
  }
}

TEST(BatchOutputs, ThePageAndTheUtf8FileOfTheSample) {
  {
    Batch batch;
    batch.dir.Write("WC.ASC", Joined(kSample));
    EXPECT_EQ(batch.Run(OutputMode::kAnsi, "MAY.HTML", "WC.ASC", OutputForm::kHtmlPage), 0);
    EXPECT_EQ(batch.out.str(), "MAY.HTML: 2 listings\n");
    EXPECT_EQ(batch.err.str(), "");
    // The page is compared by the rows read back from it, not by its bytes: they must match what a
    // terminal shows for the ANSI colour file. The markup itself is therefore free to change. The
    // reader's error is checked first, because the rows mean nothing if the page could not be
    // read.
    const testing::ReadPage page = testing::ReadHtmlPage(batch.dir.Read("MAY.HTML"));
    ASSERT_EQ(page.error, "");
    EXPECT_EQ(testing::Seen(page.rows),
              testing::Seen(testing::ShownByTerminal(Joined(kSampleAnsi))));
  }
  const struct {
    OutputMode mode;
    const Lines& cp437;
  } flavours[] = {{OutputMode::kAnsi, kSampleAnsi}, {OutputMode::kWildcat, kSampleWildcat}};
  // The expected text is converted from the code page 437 sample, so both forms rest on one table
  // per flavour.
  for (const auto& flavour : flavours) {
    Batch batch;
    batch.dir.Write("WC.ASC", Joined(kSample));
    EXPECT_EQ(batch.Run(flavour.mode, "MAY.TXT", "WC.ASC", OutputForm::kUtf8), 0);
    EXPECT_EQ(batch.out.str(), "MAY.TXT: 2 listings\n");
    // Cp437ToUtf8 keeps every byte below 128 and gives the glyph of every other.
    EXPECT_EQ(batch.dir.Read("MAY.TXT"), Cp437ToUtf8(Joined(flavour.cp437)));
  }
}

// Every failure of the colour file is the page's and the UTF-8 file's too: the same message, the
// same status, nothing on standard output.
TEST(BatchOutputs, FailLikeTheColourFile) {
  const struct {
    const char* name;
    // Nothing here means that no WC.ASC is written, so the run finds no source.
    std::optional<std::string> source;
    std::string output;
  } cases[] = {
      {"no source", std::nullopt, "OUT"},
      {"output is the source", Joined(kSample), "WC.ASC"},
      {"empty output name", Joined(kSample), ""},
      {"missing folder", Joined(kSample), "NOWHERE/OUT"},
      {"no title line", kNoTitle, "OUT"},
      {"no trailer", Joined(Lines(kSample.begin(), kSample.begin() + 19)), "OUT"},
  };
  for (const auto& c : cases) {
    Batch colour_file;
    if (c.source) colour_file.dir.Write("WC.ASC", *c.source);
    // The plain colour file run is the yardstick: its status and message are taken as they come
    // and asked of the two other forms. Source and output names are the same in all three runs,
    // since the messages quote them.
    const int status = colour_file.Run(OutputMode::kAnsi, c.output);
    // Makes sure the case does fail, so that no two successes are compared.
    EXPECT_NE(status, 0) << c.name;
    for (const OutputForm form : {OutputForm::kHtmlPage, OutputForm::kUtf8}) {
      Batch batch;
      if (c.source) batch.dir.Write("WC.ASC", *c.source);
      EXPECT_EQ(batch.Run(OutputMode::kAnsi, c.output, "WC.ASC", form), status) << c.name;
      EXPECT_EQ(batch.err.str(), colour_file.err.str()) << c.name;
      EXPECT_EQ(batch.out.str(), "") << c.name;
    }
  }
}

TEST(BatchOutputs, AFailedRunLeavesThePreviousFileWholeAndWritesInBlocks) {
  for (const OutputForm form : {OutputForm::kHtmlPage, OutputForm::kUtf8}) {
    Batch batch;
    // The first write goes through and the second meets a full disk, so the new file is already
    // begun when the run fails. The 40 extra records make the output long enough to need that
    // second write.
    batch.fs.write = {.at_call = 2, .error = ENOSPC};
    batch.dir.Write("WC.ASC", Joined(WithExtraRecords(40)));
    batch.dir.Write("OUT", "LAST MONTH");
    EXPECT_EQ(batch.Run(OutputMode::kAnsi, "OUT", "WC.ASC", form), 1);
    EXPECT_TRUE(
        batch.err.str().starts_with("dyelist: OUT: Disk full: there is no room for the new file"))
        << batch.err.str();
    EXPECT_EQ(batch.dir.Read("OUT"), "LAST MONTH");
    // front() on an empty vector is undefined, hence the ASSERT. The first write must be a whole
    // block of 512 bytes, which shows that lines are gathered before they are written.
    ASSERT_FALSE(batch.fs.write_sizes.empty());
    EXPECT_EQ(batch.fs.write_sizes.front(), 512U);
  }
}

}  // namespace
}  // namespace dyelist
