// Every way an interactive run can end, on the real binary run as a shell's foreground job: the
// terminal's modes as they were, the cursor shown and the attributes reset, the expected exit
// status or signal, every file that was written complete, and a colour file that a stopped run
// would have replaced left as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "order_form_steps.hh"
#include "orderform/expected_order.hh"
#include "pty_session.hh"
#include "support/directory_generator.hh"
#include "support/key_text.hh"
#include "support/temp_dir.hh"

namespace dyelist::e2e {
namespace {

// How long a screen may take to come; a large conversion's scan, pause and first blocks, and
// batch mode's run of the same source, may take much longer under a sanitizer.
constexpr int kAwaitMs = 20000;
constexpr int kLongWaitMs = 120000;
// A way out is taken at once: the end comes within this long of the last step.
constexpr int kEndWaitMs = 5000;

// Control bytes made readable, for failure messages.
std::string Visible(std::string_view bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    if (c == 0x1b) {
      out += "\\e";
    } else if (c < 0x20) {
      out += "\\x" + std::to_string(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The progress screen with at least one block of the bar drawn: the colour file is being written.
bool Writing(const VirtualTerminal& t) {
  return t.TextIs(13, 18, "0%\xB3-----------------5\xB3", 3, 1) && t.TextIs(12, 20, "\xDB", 12, 1);
}

// One thing done to the running program.
enum class Do {
  kType,         // type `bytes`
  kAwait,        // wait until the screen shows `until`
  kSignal,       // send signal `number`
  kHangup,       // close the terminal's other end
  kHold,         // the program is still running `number` ms later
  kAwaitPause,   // it is stopped, the terminal handed back, and it stays stopped
  kContinue,     // SIGCONT: raw mode again and the screen painted afresh
  kStall,        // stop reading the terminal and fill it up, until the colour file stops growing
  kIdleReader,   // make `bytes` a pipe whose reader never reads
  kReadersQuit,  // the readers of those pipes go, having read nothing
};

struct Step {
  Do what;
  std::string bytes;  // typed, or what is awaited
  ScreenCondition until;
  int number = 0;  // a signal, a time in ms
};

Step Type(std::string bytes) {
  return {Do::kType, std::move(bytes), {}, 0};
}
// Waits up to `timeout_ms`.
Step Await(std::string what, ScreenCondition until, int timeout_ms = kAwaitMs) {
  return {Do::kAwait, std::move(what), std::move(until), timeout_ms};
}
Step Await(const std::string& text) {
  return Await(text, [text](const VirtualTerminal& t) { return t.Contains(text); });
}
Step Send(int signo) {
  return {Do::kSignal, {}, {}, signo};
}
Step Hangup() {
  return {Do::kHangup, {}, {}, 0};
}
Step Hold(int ms) {
  return {Do::kHold, {}, {}, ms};
}
Step AwaitPause() {
  return {Do::kAwaitPause, {}, {}, 0};
}
Step Continue() {
  return {Do::kContinue, {}, {}, 0};
}
Step Stall() {
  return {Do::kStall, {}, {}, 0};
}
Step IdleReader(std::string fifo) {
  return {Do::kIdleReader, std::move(fifo), {}, 0};
}
Step ReadersQuit() {
  return {Do::kReadersQuit, {}, {}, 0};
}

using Steps = std::vector<Step>;

Steps Then(std::initializer_list<Steps> parts) {
  Steps all;
  for (const Steps& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Menu item 1 with the colour file `name`, up to the colour file's creation.
Steps StartAnsiConversion(const std::string& name) {
  return {Await("the menu", MenuShown), Type("\r"), Await("ENTER A NAME FOR YOUR ANSI FILE"),
          Type(name + "\r")};
}

Steps WritingLargeAns() {
  return Then({StartAnsiConversion("LARGE.ANS"), {Await("the bar growing", Writing, kLongWaitMs)}});
}

// Menu item 3 and route `route`, up to the introduction.
Steps OpenOrderForm(const std::string& route) {
  return {Await("the menu", MenuShown), Type(testing::XtermBytes("<down><down><ret>")),
          Await("Your choice please ->"), Type(route + "\r"), Await("TO CONTINUE PRESS")};
}

// Through the introduction, every question and both previews, up to the print question.
Steps FillInTheForm() {
  std::string answers;
  for (const std::string& answer : testing::AnswersInOrder(testing::ExampleForm())) {
    answers += answer + "\r";
  }
  return {Type("\r"),           Await("Enter the name of your BBS"),
          Type(answers + "\r"), Await("look like in COLOR"),
          Type("\r"),           Await("Do you wish to PRINT your order (Y/n)?")};
}

enum class Source { kSample, kLarge };

enum class Tty {
  kHandedBack,  // modes, attributes and cursor as they were
  kStalled,     // modes as they were; what it was sent last may never arrive
  kGone,        // closed under the program: nothing left to look at
};

enum class Content {
  kNone,         // no file to check
  kBatchOutput,  // equals batch mode's output of the same source
  kLastMonths,   // there before the run (last month's colour file), and left as it was
  kOrderFile,    // the order file of the example form
  kLetter,       // the letter of the example form
  kAbsent,       // never created
};

struct Written {
  const char* name;
  Content content;
};

struct WayOut {
  const char* name;
  ExitStatus status;
  Tty tty;
  Written file;
  Source source;
  Steps steps;
  unsigned long long file_size_limit = 0;  // ulimit -f, in bytes; 0: none
};

void PrintTo(const WayOut& way, std::ostream* out) {
  *out << way.name;
}

constexpr ExitStatus kExit0{false, 0};
constexpr ExitStatus kExit1{false, 1};
constexpr ExitStatus DiedOf(int signo) {
  return {true, signo};
}

constexpr Tty kHandedBack = Tty::kHandedBack;
constexpr Written kNoFile = {"", Content::kNone};
constexpr Written kNoOrderFile = {"INCLUDE.FRM", Content::kAbsent};
// A stopped run leaves the colour file it would have replaced as it was, and nothing beside it.
constexpr Written kLargeAnsKept = {"LARGE.ANS", Content::kLastMonths};
constexpr const char kLastMonth[] = "\x1b[1;37mLAST MONTH'S DIRECTORY\r\n\x1b[0m";

// The colour file to a pipe, up to the progress screen, which shows before the first write.
Steps WritingToAPipeNobodyReads() {
  return Then(
      {{IdleReader("OUT.FIFO")},
       StartAnsiConversion("OUT.FIFO"),
       {Await(
            "the progress screen",
            [](const VirtualTerminal& t) { return t.Contains("WRITING OUT.FIFO"); }, kLongWaitMs),
        Hold(1000)}});
}

const std::vector<WayOut>& WaysOut() {
  const Steps menu = {Await("the menu", MenuShown)};
  const Steps declined = {Await("You have elected not to print your order.")};
  // clang-format off
  static const std::vector<WayOut> table = {
      // name                          status           terminal     file written
      {"F10AtTheMenuAfterAConversion", kExit0,          kHandedBack, {"SAMPLE.ANS", Content::kBatchOutput}, Source::kSample,
       Then({StartAnsiConversion("SAMPLE.ANS"),
             {Await("Press any key to continue"), Type(" "), Await("the menu", MenuShown), Type(testing::XtermBytes("<f10>"))}})},
      {"EscThenZeroAtTheMenu",         kExit0,          kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Type("\x1b"), Hold(300), Type("0")}})},
      {"F10AtTheNamePrompt",           kExit0,          kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Type("\r"), Await("ENTER A NAME FOR YOUR ANSI FILE"), Type(testing::XtermBytes("<f10>"))}})},
      {"RouteZero",                    kExit0,          kHandedBack, kNoOrderFile, Source::kSample,
       Then({menu, {Type(testing::XtermBytes("<down><down><ret>")), Await("Your choice please ->"), Type("0\r")}})},
      {"ThankYouAfterTheOrderFile",    kExit0,          kHandedBack, {"INCLUDE.FRM", Content::kOrderFile}, Source::kSample,
       Then({OpenOrderForm("2"), FillInTheForm(), {Type("\r"), Await("We thank you!")}})},
      {"ThankYouAfterPrinting",        kExit0,          kHandedBack, {"printed.txt", Content::kLetter}, Source::kSample,
       Then({OpenOrderForm("1"), FillInTheForm(),
             {Type("y\r"), Await("TO RE-START PRESS"), Type(testing::XtermBytes("<f10>")), Await("We thank you!")}})},
      {"DeclinedAtThePrintQuestion",   kExit0,          kHandedBack, kNoOrderFile, Source::kSample,
       Then({OpenOrderForm("2"), FillInTheForm(), {Type("n\r")}, declined})},
      {"F10AtTheIntroduction",         kExit0,          kHandedBack, kNoOrderFile, Source::kSample,
       Then({OpenOrderForm("2"), {Type(testing::XtermBytes("<f10>"))}, declined})},
      {"ErrorReportAfterAKey",         kExit1,          kHandedBack, kNoFile, Source::kSample,
       Then({StartAnsiConversion("NOWHERE/MAY.ANS"),
             {Await("Path not found in line 350 of module DYELIST!"),
              Await("Hit any key to return to system"), Hold(1500), Type(" ")}})},
      {"SigintAtTheMenu",              DiedOf(SIGINT),  kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Send(SIGINT)}})},
      {"SigtermAtTheMenu",             DiedOf(SIGTERM), kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Send(SIGTERM)}})},
      {"SighupAtTheMenu",              DiedOf(SIGHUP),  kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Send(SIGHUP)}})},
      {"Sigusr1AtTheMenu",             DiedOf(SIGUSR1), kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Send(SIGUSR1)}})},
      {"Sigusr2AtTheMenu",             DiedOf(SIGUSR2), kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Send(SIGUSR2)}})},
      {"SigalrmAtTheMenu",             DiedOf(SIGALRM), kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Send(SIGALRM)}})},
      {"SigvtalrmAtTheMenu",           DiedOf(SIGVTALRM), kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Send(SIGVTALRM)}})},
      {"SigprofAtTheMenu",             DiedOf(SIGPROF), kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Send(SIGPROF)}})},
      {"SigxcpuAtTheMenu",             DiedOf(SIGXCPU), kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Send(SIGXCPU)}})},
      {"SigtrapAtTheMenu",             DiedOf(SIGTRAP), kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Send(SIGTRAP)}})},
      {"SigsysAtTheMenu",              DiedOf(SIGSYS),  kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Send(SIGSYS)}})},
      {"SigxfszAtTheMenuIsIgnored",    kExit0,          kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Send(SIGXFSZ), Hold(300), Type(testing::XtermBytes("<f10>"))}})},
      {"PastTheSizeLimitIsAFailedWrite", kExit1,        kHandedBack, kNoFile, Source::kLarge,
       Then({StartAnsiConversion("LARGE.ANS"),
             {Await("Disk full in line 350 of module DYELIST!",
                    [](const VirtualTerminal& t) {
                      return t.Contains("Disk full in line 350 of module DYELIST!");
                    }, kLongWaitMs),
              Await("Hit any key to return to system"), Hold(1500), Type(" ")}}),
       50 * 1024},
      {"CtrlBackslashAtTheMenu",       DiedOf(SIGQUIT), kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Type("\x1c")}})},
      {"SigintWhileWriting",           DiedOf(SIGINT),  kHandedBack, kLargeAnsKept, Source::kLarge,
       Then({WritingLargeAns(), {Send(SIGINT)}})},
      {"SigtermWhileWriting",          DiedOf(SIGTERM), kHandedBack, kLargeAnsKept, Source::kLarge,
       Then({WritingLargeAns(), {Send(SIGTERM)}})},
      {"SighupWhileWriting",           DiedOf(SIGHUP),  kHandedBack, kLargeAnsKept, Source::kLarge,
       Then({WritingLargeAns(), {Send(SIGHUP)}})},
      {"Sigusr1WhileWriting",          DiedOf(SIGUSR1), kHandedBack, kLargeAnsKept, Source::kLarge,
       Then({WritingLargeAns(), {Send(SIGUSR1)}})},
      {"CtrlCTypedWhileWriting",       DiedOf(SIGINT),  kHandedBack, kLargeAnsKept, Source::kLarge,
       Then({WritingLargeAns(), {Type("\x03")}})},
      {"TerminalGoneWhileWriting",     DiedOf(SIGHUP),  Tty::kGone,  kLargeAnsKept, Source::kLarge,
       Then({WritingLargeAns(), {Hangup()}})},
      {"SigtermWhileTheTerminalStalls", DiedOf(SIGTERM), Tty::kStalled, kLargeAnsKept, Source::kLarge,
       Then({WritingLargeAns(), {Stall(), Send(SIGTERM)}})},
      {"SuspendedAndContinuedThenF10", kExit0,          kHandedBack, kNoFile, Source::kSample,
       Then({menu, {Send(SIGTSTP), AwaitPause(), Continue(), Type(testing::XtermBytes("<f10>"))}})},
      {"SigtermWhileAPipeTakesNothing", DiedOf(SIGTERM), kHandedBack, kNoFile, Source::kLarge,
       Then({WritingToAPipeNobodyReads(), {Send(SIGTERM)}})},
      {"CtrlCWhileAPipeTakesNothing",  DiedOf(SIGINT),  kHandedBack, kNoFile, Source::kLarge,
       Then({WritingToAPipeNobodyReads(), {Type("\x03")}})},
      {"ErrorReportWhenAPipesReaderQuits", kExit1,      kHandedBack, kNoFile, Source::kLarge,
       Then({WritingToAPipeNobodyReads(),
             {ReadersQuit(),
              Await("Device I/O error in line 350 of module DYELIST!"),
              Await("Hit any key to return to system"), Hold(1500), Type(" ")}})},
      {"EscDuringTheReportsPauseIsDiscarded", kExit1,   kHandedBack, kNoFile, Source::kSample,
       Then({StartAnsiConversion("NOWHERE/MAY.ANS"),
             {Await("Hit any key to return to system"), Type("\x1b"), Hold(2000), Type(" ")}})},
  };
  // clang-format on
  return table;
}

// A directory of about 200,000 listings: long enough to be still converting when a stop comes.
std::string LargeDirectory() {
  std::string bytes;
  bytes.reserve(48U << 20U);
  testing::GenerateDirectory(
      0, [&](const std::string& line) { bytes += line + "\r\n"; }, 800000);
  return bytes;
}

std::string SampleDirectory() {
  return testing::ReadFileBytes(DYELIST_SAMPLE_DIRECTORY);
}

// What hands the terminal back, as the last bytes the program wrote: attributes reset, perhaps
// the cursor placed, its shape reset, the cursor shown, and after a suspension a new line below
// the frame.
void ExpectHandedBack(const std::string& output) {
  const std::size_t reset = output.rfind("\x1b[0m");
  ASSERT_NE(reset, std::string::npos) << "attributes never reset";
  static const std::regex kHandBack(
      "\x1b\\[0m(\x1b\\[[0-9]+;[0-9]+H)?\x1b\\[0 q\x1b\\[\\?25h(\x1b\\[25;1H\r\n)?");
  const std::string tail = output.substr(reset);
  EXPECT_TRUE(std::regex_match(tail, kHandBack)) << "the last bytes: " << Visible(tail);
}

// Resizes make the program paint its whole screen again and again into a terminal nobody
// reads, until its writes block and the colour file it is writing stops growing.
void StallTheTerminal(PtySession& s, const std::filesystem::path& colour_file) {
  s.Freeze();
  std::uintmax_t size = 0;
  int still = 0;
  for (int tick = 0; tick < 2000 && still < 10; ++tick) {
    s.Resize(25 + tick % 2, 80);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::error_code ec;
    const std::uintmax_t now = std::filesystem::file_size(colour_file, ec);
    still = !ec && now == size ? still + 1 : 0;
    size = ec ? 0 : now;
  }
  ASSERT_EQ(still, 10) << "the program never blocked on the terminal";
}

// The other ends of the pipes a run writes to, for as long as the run.
struct PipeReaders {
  ~PipeReaders() {
    for (int fd : idle) ::close(fd);
  }
  std::vector<int> idle;
};

// The flags of raw mode that the keys need, named where they are wrong ("" when none is).
std::string RawModeFaults(const termios& modes) {
  struct Flag {
    tcflag_t termios::*field;
    tcflag_t bit;
    const char* name;
    bool on;
  } flags[] = {
      {&termios::c_iflag, IXON, "IXON", false},  // Ctrl+S and Ctrl+Q are keys, not flow control
      {&termios::c_iflag, IXOFF, "IXOFF", false},
      {&termios::c_iflag, ICRNL, "ICRNL", false},  // Enter and Ctrl+Enter stay apart
      {&termios::c_iflag, INLCR, "INLCR", false},
      {&termios::c_iflag, IGNCR, "IGNCR", false},
      {&termios::c_iflag, ISTRIP, "ISTRIP", false},  // all eight bits of a UTF-8 key
      {&termios::c_lflag, ICANON, "ICANON", false},  // each key at once, not a line
      {&termios::c_lflag, ECHO, "ECHO", false},
      {&termios::c_lflag, IEXTEN, "IEXTEN", false},  // Ctrl+V and Ctrl+O are keys
      {&termios::c_lflag, ISIG, "ISIG", true},       // Ctrl+C still stops the run
  };
  std::string faults;
  for (const Flag& f : flags) {
    if (((modes.*f.field & f.bit) != 0) != f.on) faults += std::string(f.name) + " ";
  }
  return faults;
}

void Perform(PtySession& s, const Step& step, PipeReaders& readers) {
  switch (step.what) {
    case Do::kIdleReader: {
      const std::string fifo = (s.cwd() / step.bytes).string();
      ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
      const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(fd, 0);
      readers.idle.push_back(fd);
      return;
    }
    case Do::kReadersQuit:
      for (int fd : readers.idle) ::close(fd);
      readers.idle.clear();
      return;
    case Do::kType:
      s.Write(step.bytes);
      return;
    case Do::kAwait:
      ASSERT_TRUE(s.WaitFor(step.until, step.number)) << "waiting for " << step.bytes << "\n"
                                                      << s.screen().Dump();
      return;
    case Do::kSignal:
      s.Signal(step.number);
      return;
    case Do::kHangup:
      s.Hangup();
      return;
    case Do::kHold:
      ASSERT_FALSE(s.WaitExit(step.number).has_value()) << "ended too soon\n" << s.screen().Dump();
      return;
    case Do::kAwaitPause:
      ASSERT_TRUE(s.WaitStopped()) << "never stopped";
      EXPECT_TRUE(SameModes(s.Modes(), s.InitialModes())) << "stopped in raw mode";
      ExpectHandedBack(s.Output());
      EXPECT_TRUE(s.screen().CursorVisible());
      s.Pump(300);
      EXPECT_TRUE(s.Stopped()) << "did not stay stopped";
      return;
    case Do::kContinue: {
      const std::size_t before = s.Output().size();
      s.Signal(SIGCONT);
      ASSERT_TRUE(s.WaitFor([&](const VirtualTerminal& t) {
        return s.Output().find("\x1b[2J", before) != std::string::npos && MenuShown(t);
      })) << "no fresh screen after continuing\n"
          << s.screen().Dump();
      EXPECT_FALSE(SameModes(s.Modes(), s.InitialModes())) << "continued without raw mode";
      EXPECT_EQ(RawModeFaults(s.Modes()), "") << "wrong in raw mode after continuing";
      EXPECT_FALSE(s.screen().CursorVisible());
      return;
    }
    case Do::kStall:
      StallTheTerminal(s, s.cwd() / "LARGE.ANS");
      return;
  }
}

// Batch mode's colour file of the source in `dir`.
std::string BatchOutput(const testing::TempDir& dir) {
  PtyOptions options;
  options.cwd = dir.path();
  options.args = {"--ansi", "BATCH.ANS"};
  PtySession batch(options);
  EXPECT_EQ(batch.WaitExit(kLongWaitMs), kExit0);
  return dir.Read("BATCH.ANS");
}

void ExpectWritten(const Written& file, const testing::TempDir& dir) {
  if (file.content == Content::kNone) return;
  SCOPED_TRACE(file.name);
  if (file.content == Content::kAbsent) {
    EXPECT_FALSE(dir.Exists(file.name));
    return;
  }
  ASSERT_TRUE(dir.Exists(file.name));
  const std::string written = dir.Read(file.name);
  const OrderForm form = testing::ExampleForm();
  const std::vector<std::string> listing(testing::kExampleListing.begin(),
                                         testing::kExampleListing.end());
  switch (file.content) {
    case Content::kBatchOutput:
      EXPECT_EQ(written, BatchOutput(dir));
      break;
    case Content::kLastMonths: {
      EXPECT_EQ(written, kLastMonth);
      EXPECT_EQ(dir.Names(), (std::vector<std::string>{file.name, "WC.ASC"}))
          << "a file was left beside";
      break;
    }
    case Content::kOrderFile:
      EXPECT_EQ(written, testing::OrderFileBytes(listing));
      break;
    case Content::kLetter:
      EXPECT_EQ(written, testing::LetterBytes(form, testing::kExampleListing));
      break;
    case Content::kNone:
    case Content::kAbsent:
      break;
  }
}

class WaysOutTest : public ::testing::TestWithParam<WayOut> {};

TEST_P(WaysOutTest, EndsWithTheTerminalAndFilesInOrder) {
  const WayOut& way = GetParam();
  testing::TempDir dir;
  dir.Write("WC.ASC", way.source == Source::kSample ? SampleDirectory() : LargeDirectory());
  if (way.file.content == Content::kLastMonths) dir.Write(way.file.name, kLastMonth);
  PtyOptions options;
  options.cwd = dir.path();
  options.as_job = true;
  options.file_size_limit = way.file_size_limit;
  options.env["DYELIST_PRINTER"] = "|cat > printed.txt";
  options.env["DYELIST_SOUND"] = "off";
  PipeReaders readers;
  PtySession s(options);

  for (const Step& step : way.steps) {
    Perform(s, step, readers);
    if (::testing::Test::HasFatalFailure()) return;
  }
  const std::optional<ExitStatus> status = s.WaitExit(kEndWaitMs);
  ASSERT_TRUE(status.has_value()) << "still running\n" << s.screen().Dump();
  EXPECT_EQ(*status, way.status);
  if (way.tty != Tty::kGone) {
    EXPECT_TRUE(SameModes(s.Modes(), s.InitialModes())) << "the modes were not given back";
  }
  if (way.tty == Tty::kHandedBack) {
    ExpectHandedBack(s.Output());
    EXPECT_TRUE(s.screen().CursorVisible());
  }
  ExpectWritten(way.file, dir);
}

std::string CaseName(const ::testing::TestParamInfo<WayOut>& way) {
  return way.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, WaysOutTest, ::testing::ValuesIn(WaysOut()), CaseName);

}  // namespace
}  // namespace dyelist::e2e
