/*
 * Checks the command line from its words to the files it leaves behind. ParseCommandLine is tested
 * on the request it builds, RunCommandLine on its exit status and printed text, and
 * RunBatchConversion, through the Batch rig, on real files in a temporary folder. Most tests walk
 * a table, and each conversion gets a Batch of its own, so no row sees another's files or faults.
 * The statuses expected are 0 for success, 1 for a file that fails, and 2 for wrong usage or a
 * source without its title line.
 */
#include "app/command_line.hh"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "batch_rig.hh"
#include "colouriser/sample_directory.hh"
#include "console/cp437.hh"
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
  // A line without --source must yield WC.ASC. The word after an option that takes a value is that
  // value whatever it looks like, so "--help", "-" and "-x" come through unchanged; a closing "--"
  // adds nothing.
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
      {{"-q", "--ansi", "A", "--source", "-"}, OutputMode::kAnsi, "A", "-"},
  };
  for (const auto& c : cases) {
    const CommandLineRequest parsed = ParseCommandLine(c.args);
    const auto* request = std::get_if<BatchRequest>(&parsed);
    // Stops at a line that was not taken as a batch request, before the pointer is used.
    ASSERT_NE(request, nullptr) << c.args[0];
    EXPECT_EQ(request->mode, c.mode);
    EXPECT_EQ(request->output, c.output);
    EXPECT_EQ(request->source, c.source);
    // The expected quiet flag is worked out from the first word, not held in the table: a new case
    // with -q has to put it first, and one with --quiet would need a change here.
    EXPECT_EQ(request->quiet, c.args[0] == "-q");
  }
}

// What one call of RunCommandLine gave back; RunWith fills the fields in this order.
struct Printed {
  int status;
  std::string out, err;
};

// Runs a command line with string streams in place of the standard ones. The cases using it end in
// the help, the version or a usage error, so no folder or source is set up for them.
Printed RunWith(std::vector<std::string_view> args) {
  std::ostringstream out, err;
  const int status = RunCommandLine(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(RunCommandLine, HelpAndVersion) {
  // A --help that follows a complete request still wins and prints the usage. That differs from
  // "--ansi --help" in the parser test, where the word is taken as the file name. Output is
  // compared by its start only; the version row spells out the number, so it has to change along
  // with the program's version.
  const struct {
    std::vector<std::string_view> args;
    std::string out_starts;
  } cases[] = {
      {{"--help"}, "usage: dyelist"},
      {{"-h"}, "usage: dyelist"},
      {{"--ansi", "X", "--help"}, "usage: dyelist"},
      {{"--version"}, "dyelist 1.10\n"},
  };
  for (const auto& c : cases) {
    const Printed printed = RunWith(c.args);
    EXPECT_EQ(printed.status, 0) << c.args[0];
    EXPECT_TRUE(printed.out.starts_with(c.out_starts)) << c.args[0] << ": " << printed.out;
    EXPECT_EQ(printed.err, "") << c.args[0];
  }
  // The help names the printer setting on every system (the rest of its end is each system's
  // own: posix_help_test.cc).
  const std::string help = RunWith({"--help"}).out;
  // Searches for the names alone, so the text around them may be reworded.
  for (const char* named : {"DYELIST_PRINTER", "--quiet", "- is standard input"}) {
    EXPECT_NE(help.find(named), std::string::npos) << named;
  }
}

// A usage error is one line with its reason, then the pointer to --help, as GNU programs have it.
TEST(RunCommandLine, WrongUsageIsOneLineAndItsReason) {
  // The rows also fix which error is told when there are several. A bad option wins over a stray
  // argument even if the argument comes first: "OUT.ANS --colour" reports the option. After "--"
  // everything is an argument, so "--ansi" is then reported as one. In a cluster only the letter
  // at fault is named: "-qx" accepts q and reports "-x", while "-ax" stops at "-a". A value after
  // "=" is left out of the message, and an abbreviation is reported by its full name.
  const struct {
    std::vector<std::string_view> args;
    std::string reason;
  } cases[] = {
      {{"--colour"}, "unknown option '--colour'"},
      {{"--colour=red", "--ansi", "A"}, "unknown option '--colour'"},
      {{"OUT.ANS"}, "unknown argument 'OUT.ANS'"},
      {{"--ansi"}, "--ansi needs a file name"},
      {{"OUT.ANS", "--source"}, "--source needs a file name"},
      {{"--source"}, "--source needs a file name"},
      {{"-x", "--ansi", "A"}, "unknown option '-x'"},
      {{"-ax"}, "unknown option '-a'"},
      {{"-qx", "--ansi", "A"}, "unknown option '-x'"},
      {{"--source=S", "-ax"}, "unknown option '-a'"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--hel=yes"}, "--help takes no value"},  // an abbreviation, as getopt takes it
      {{"OUT.ANS", "--colour"}, "unknown option '--colour'"},
      {{"OUT.ANS", "-x"}, "unknown option '-x'"},
      {{"--quiet", "OUT.ANS", "--source=S", "-qa"}, "unknown option '-a'"},
      {{"--quiet=no", "--ansi", "A"}, "--quiet takes no value"},
      {{"--ansi", "A", "--", "B"}, "unknown argument 'B'"},
      {{"--", "--ansi", "A"}, "unknown argument '--ansi'"},
      {{"--source", "S"}, "give --ansi OUTPUT, --wildcat OUTPUT or --html OUTPUT"},
      {{"--ansi", "A", "--wildcat", "B"}, "give one of --ansi, --wildcat and --html, once"},
      {{"--ansi", "A", "--ansi", "B"}, "give one of --ansi, --wildcat and --html, once"},
      {{"--ansi", "A", "--source", "S", "--source=T"}, "give --source once"},
      {{"--html", "A", "--utf8"}, "--utf8 goes with --ansi or --wildcat; the page is UTF-8"},
  };
  for (const auto& c : cases) {
    const Printed printed = RunWith(c.args);
    EXPECT_EQ(printed.status, 2) << c.reason;
    EXPECT_EQ(printed.out, "") << c.reason;
    // The whole text is compared, so a second reason or any extra line fails the test.
    EXPECT_EQ(printed.err,
              "dyelist: " + c.reason + "\nTry 'dyelist --help' for more information.\n");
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
    // The source is not the default WC.ASC here, which shows that the name given is the one read.
    // The summary line names the output file.
    EXPECT_EQ(batch.Run(c.mode, "OUT.TXT", "MAY.ASC"), 0);
    EXPECT_EQ(batch.out.str(), "OUT.TXT: 2 listings\n");
    EXPECT_EQ(batch.err.str(), "");
    EXPECT_EQ(batch.dir.Read("OUT.TXT"), Joined(c.expected));
  }
}

TEST(BatchConversion, SameBytesAsTheInteractiveRun) {
  // This is the sample directory file, its path set by the build, not the short kSample of the
  // other tests; its 36 listings put far more lines through both runs.
  const std::string sample = testing::ReadFileBytes(DYELIST_SAMPLE_DIRECTORY);
  ASSERT_FALSE(sample.empty());
  for (int item : {1, 2}) {
    testing::TestRig rig;
    rig.dir.Write("WC.ASC", sample);
    // Item 1 is highlighted at the start, so Enter alone picks ANSI; one step down picks Wildcat!.
    // The text after it answers the question for the output name.
    rig.terminal.Press(
        testing::Keys(item == 2 ? "<down><ret>SCREEN.OUT<ret>" : "<ret>SCREEN.OUT<ret>"));
    rig.terminal.TypeLater("x");  // ends the completion screen's wait
    rig.Run(Step::To(StartUp));
    // One tune played is the sign that the conversion reached its end. Without this check, a run
    // that stopped early would show up only as a puzzling difference between the files below.
    ASSERT_EQ(rig.tones.tunes.size(), 1U) << "the interactive run did not complete";

    Batch batch;
    batch.dir.Write("WC.ASC", sample);
    EXPECT_EQ(batch.Run(item == 1 ? OutputMode::kAnsi : OutputMode::kWildcat, "BATCH.OUT"), 0);
    EXPECT_EQ(batch.out.str(), "BATCH.OUT: 36 listings\n");
    // Each run has its own folder with its own copy of the source, and the two outputs are
    // compared byte for byte.
    EXPECT_EQ(batch.dir.Read("BATCH.OUT"), rig.dir.Read("SCREEN.OUT")) << "item " << item;
  }
}

TEST(BatchConversion, FailuresAndTheirStatus) {
  const std::string last_month = "LAST MONTH'S FILE\r\n";
  Lines one_record = kSample;
  // Takes out three lines, indexes 11 to 13, which are one of the two records; what is left must
  // be counted as "1 listing", in the singular.
  one_record.erase(one_record.begin() + 11, one_record.begin() + 14);
  // The source and the output fail with messages that name the file at fault. A source without its
  // title line is the one case with status 2; the others that fail give 1. The "no trailer" source
  // is the first 19 lines of the sample, so the reader runs out of input before the end it looks
  // for.
  const struct {
    const char* name;
    std::optional<std::string> source;  // WC.ASC; nothing: none
    std::string output;
    int status;
    std::string err_starts;
    std::string out;
    std::optional<std::string> output_holds;  // nothing: not checked here
  } cases[] = {
      {"no source", std::nullopt, "OUT.ANS", 1, "dyelist: WC.ASC: File not found\n", "",
       last_month},
      {"output is the source", Joined(kSample), "WC.ASC", 1, "dyelist: WC.ASC: File already open\n",
       "", Joined(kSample)},
      {"empty output name",
       Joined(kSample),
       "",
       1,
       "dyelist: '': Bad file name or number\n",
       "",
       {}},
      {"missing folder",
       Joined(kSample),
       "NOWHERE/OUT.ANS",
       1,
       "dyelist: NOWHERE/OUT.ANS: Path not found\n",
       "",
       {}},
      {"no title line", kNoTitle, "OUT.ANS", 2,
       "dyelist: WC.ASC has no title line (\"Panterrestria\" in columns 18-30); OUT.ANS is left "
       "as it was\n",
       "", last_month},
      {"no trailer", Joined(Lines(kSample.begin(), kSample.begin() + 19)), "OUT.ANS", 1,
       "dyelist: WC.ASC: Input past end of file\n", "", last_month},
      {"one listing", Joined(one_record), "OUT.ANS", 0, "", "OUT.ANS: 1 listing\n", std::nullopt},
  };
  for (const auto& c : cases) {
    Batch batch;
    if (c.source) batch.dir.Write("WC.ASC", *c.source);
    // An earlier output is put in place so that the failing cases can show it survives. The other
    // names are an empty one, one in a folder that does not exist, and the source itself, which
    // was written just above.
    if (c.output == "OUT.ANS") batch.dir.Write(c.output, last_month);
    // Taken after the set-up and compared after the run: a temporary file left behind would appear
    // as an extra name. The successful case passes too, because it replaces an OUT.ANS that is
    // already there.
    const std::vector<std::string> before = batch.dir.Names();
    EXPECT_EQ(batch.Run(OutputMode::kAnsi, c.output), c.status) << c.name;
    EXPECT_EQ(batch.err.str(), c.err_starts) << c.name;
    EXPECT_EQ(batch.out.str(), c.out) << c.name;
    EXPECT_EQ(batch.dir.Names(), before) << c.name;
    if (c.output_holds) {
      EXPECT_EQ(batch.dir.Read(c.output), *c.output_holds) << c.name;
    }
    // Every handle must be closed again, on the failing paths as well.
    EXPECT_EQ(batch.fs.open_handles, 0) << c.name;
  }
}

// A directory saved by a Unix editor or re-encoded fails as any source that runs out; the message
// then says what is wrong with it and how to mend it. A source whose form is right gets no hint.
TEST(BatchConversion, ASourceInTheWrongFormSaysHowToMendIt) {
  const std::string sample = testing::ReadFileBytes(DYELIST_SAMPLE_DIRECTORY);
  ASSERT_FALSE(sample.empty());
  // Takes its text by value, so the sample stays as it is for the other cases. On UTF-8 text this
  // removes line ends only, since every byte of a multi-byte character is 128 or above.
  const auto without_cr = [](std::string text) {
    std::erase(text, '\r');
    return text;
  };
  const std::string bom = "\xEF\xBB\xBF";
  const std::string kFormat = "a directory is code page 437 text with CR LF line ends";
  // Each hint lists just what is wrong with its source: Cp437ToUtf8 leaves CR LF alone, so the
  // plain UTF-8 case is told of its encoding only. In the moved title, one glyph takes three
  // bytes: 3 + 16 puts the title in column 20, where a single byte would give 1 + 16 and column
  // 18. In the longest command the mark is removed before iconv runs, because code page 437 has no
  // character for it. The last case shows that a run that succeeds prints no hint.
  const struct {
    const char* name;
    std::string source;
    int status;
    std::string err;
  } cases[] = {
      {"LF line ends", without_cr(sample), 1,
       "dyelist: WC.ASC: Input past end of file\n"
       "dyelist: WC.ASC: it has lines that end in LF only; " +
           kFormat +
           "; \"sed 's/$/\\r/' WC.ASC > FIXED.ASC\" writes a mended copy, \"unix2dos WC.ASC\" "
           "mends it in place\n"},
      {"UTF-8", Cp437ToUtf8(sample), 1,
       "dyelist: WC.ASC: Input past end of file\n"
       "dyelist: WC.ASC: it is UTF-8 text; " +
           kFormat + "; \"iconv -f UTF-8 -t CP437 WC.ASC > FIXED.ASC\" writes a mended copy\n"},
      {"UTF-8 with a byte order mark and LF line ends", bom + without_cr(Cp437ToUtf8(sample)), 1,
       "dyelist: WC.ASC: Input past end of file\n"
       "dyelist: WC.ASC: it starts with a UTF-8 byte order mark, is UTF-8 text and has lines "
       "that end in LF only; " +
           kFormat +
           "; \"sed '1s/^\\xEF\\xBB\\xBF//' WC.ASC | iconv -f UTF-8 -t CP437 | sed 's/$/\\r/' "
           "> FIXED.ASC\" writes a mended copy\n"},
      {"a title line moved by UTF-8",
       "\r\n\xE2\x95\x91" + std::string(16, ' ') + "Panterrestria\r\n", 2,
       "dyelist: WC.ASC has no title line (\"Panterrestria\" in columns 18-30); OUT.ANS is left "
       "as it was\n"
       "dyelist: WC.ASC: it is UTF-8 text; " +
           kFormat + "; \"iconv -f UTF-8 -t CP437 WC.ASC > FIXED.ASC\" writes a mended copy\n"},
      {"cut short, its form right", sample.substr(0, 3000), 1,
       "dyelist: WC.ASC: Input past end of file\n"},
      {"a byte order mark before the first line does no harm", bom + sample, 0, ""},
  };
  for (const auto& c : cases) {
    Batch batch;
    batch.dir.Write("WC.ASC", c.source);
    EXPECT_EQ(batch.Run(OutputMode::kAnsi, "OUT.ANS"), c.status) << c.name;
    // Compared whole, so a source in the right form fails the test if any hint follows its
    // message.
    EXPECT_EQ(batch.err.str(), c.err) << c.name;
  }
}

TEST(BatchConversion, QuietLeavesOutTheSummaryOnly) {
  for (const bool quiet : {false, true}) {
    Batch batch;
    batch.dir.Write("WC.ASC", Joined(kSample));
    // Called directly because Batch::Run has no parameter for quiet. The source is left to the
    // request's default, which the failure message below shows to be WC.ASC.
    EXPECT_EQ(RunBatchConversion({.mode = OutputMode::kAnsi, .output = "OUT.ANS", .quiet = quiet},
                                 batch.out, batch.err, batch.fs),
              0);
    EXPECT_EQ(batch.out.str(), quiet ? "" : "OUT.ANS: 2 listings\n");
    EXPECT_EQ(batch.dir.Read("OUT.ANS"), Joined(kSampleAnsi));
    // A failure is still told.
    Batch failing;
    // This folder is empty, so the source is not found. The message must come with quiet set as
    // well as without.
    EXPECT_EQ(RunBatchConversion({.mode = OutputMode::kAnsi, .output = "OUT.ANS", .quiet = quiet},
                                 failing.out, failing.err, failing.fs),
              1);
    EXPECT_EQ(failing.err.str(), "dyelist: WC.ASC: File not found\n");
  }
}

TEST(BatchConversion, AFailedRunLeavesThePreviousFileWhole) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing; each sets one
    // fault in the file system it is handed.
    void (*fault)(FaultyFileSystem&);
    const char* message;
  };
  // The faults strike at three stages: in the middle of writing, when the finished file is written
  // out, and when it takes the old one's place. At the second write one block has already gone
  // through. ENOSPC and EFBIG both read "Disk full" but explain different causes, while EIO and
  // EXDEV share one message.
  const Case cases[] = {
      {"full disk: the new file is written beside the old one",
       [](FaultyFileSystem& fs) { fs.write = {.at_call = 2, .error = ENOSPC}; },
       "dyelist: OUT.ANS: Disk full: there is no room for the new file beside the old one, which "
       "is "
       "kept until the new one is complete; the file is left as it was\n"},
      {"past the size limit",
       [](FaultyFileSystem& fs) { fs.write = {.at_call = 2, .error = EFBIG}; },
       "dyelist: OUT.ANS: Disk full: the file would pass the largest size this process may write "
       "(ulimit -f); the file is left as it was\n"},
      {"writing out the new file fails",
       [](FaultyFileSystem& fs) { fs.write_out = {.at_call = 1, .error = EIO}; },
       "dyelist: OUT.ANS: Device I/O error; the file is left as it was\n"},
      {"putting it in place fails",
       [](FaultyFileSystem& fs) { fs.replace = {.at_call = 1, .error = EXDEV}; },
       "dyelist: OUT.ANS: Device I/O error; the file is left as it was\n"},
  };
  const Lines big = WithExtraRecords(40);  // enough lines for three blocks of output
  for (const Case& c : cases) {
    Batch batch;
    // Set before the files are written, which does no harm: the set-up goes through dir, not
    // through fs, and so uses up none of the counted calls.
    c.fault(batch.fs);
    batch.dir.Write("WC.ASC", Joined(big));
    batch.dir.Write("OUT.ANS", "LAST MONTH");
    EXPECT_EQ(batch.Run(OutputMode::kAnsi, "OUT.ANS"), 1) << c.name;
    EXPECT_EQ(batch.err.str(), c.message) << c.name;
    EXPECT_EQ(batch.out.str(), "") << c.name;
    EXPECT_EQ(batch.dir.Read("OUT.ANS"), "LAST MONTH") << c.name;
    // Only the two files of the set-up may remain; the half-made new file has to be gone.
    EXPECT_EQ(batch.dir.Names(), (std::vector<std::string>{"OUT.ANS", "WC.ASC"})) << c.name;
  }
}

// Names go to the file system byte for byte, blanks and accents included, though the contents are
// code page 437. Reading the output back under the same bytes shows that the name was not
// converted. When editing these literals, mind that a hex escape takes in every hex digit that
// follows: "t", "T" and "." end it, but a letter from A to F would become part of it.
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
