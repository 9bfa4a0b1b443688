#include "screen_pictures.hh"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "console/cp437.hh"
#include "console/utf8.hh"
#include "pty_session.hh"
#include "screen_svg.hh"
#include "support/key_text.hh"
#include "support/temp_dir.hh"

namespace dyelist::e2e {
namespace {

constexpr const char kEnter[] = "\r";

// Generous, for slow builds (sanitizers) on a busy machine.
constexpr int kScreenTimeoutMs = 30000;
// A screen is complete when the program has written nothing more for this long: every screen
// taken waits for a key or a timer of seconds after it is drawn.
constexpr int kQuietMs = 200;

// How many lines of the colour file the terminal picture shows.
constexpr int kColourFileLines = 41;

// The made-up answers of the order form.
constexpr const char* kBbsName = "The Lighthouse Keep";
constexpr const char* kPhone = "555-555-0173";
constexpr const char* kLaterAnswers[] = {
    "Harbor Falls",                                   // city
    "ME",                                             // state
    "Marta Quill",                                    // sysop
    "28800",                                          // highest baud rate
    "540",                                            // disk capacity in MB
    "Y",                                              // registered
    "31415-92",                                       // registration number
    "Ham radio, genealogy and door games",            // comment 1
    "Two nodes, open around the clock, all welcome",  // comment 2
};

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A scratch folder with a copy of the sample directory as WC.ASC.
class SampleFolder {
 public:
  explicit SampleFolder(const std::filesystem::path& sample) {
    folder_.Write("WC.ASC", ReadBytes(sample));
  }
  std::filesystem::path path() const { return folder_.path(); }

 private:
  testing::TempDir folder_;
};

Picture MakePicture(std::string name, std::string title, const ScreenPicture& screen) {
  std::string svg = Svg(screen, title);
  return {std::move(name), std::move(title), std::move(svg)};
}

PtyOptions SessionIn(const std::filesystem::path& folder) {
  PtyOptions options;
  options.cwd = folder;
  // Quiet, and no waiting on a sound device that a build machine may lack.
  options.env["DYELIST_SOUND"] = "off";
  return options;
}

// Drives one run of the program and takes its pictures.
class Photographer {
 public:
  Photographer(PtySession& session, std::vector<Picture>& pictures)
      : s_(session), pictures_(pictures) {}

  // Waits until `condition` holds (`what` names it in a failure) and the program has stopped
  // drawing.
  void Await(std::string_view what, const ScreenCondition& condition) {
    if (!s_.WaitFor(condition, kScreenTimeoutMs)) Fail(what);
    for (std::size_t before = std::string::npos; before != s_.Output().size();) {
      before = s_.Output().size();
      s_.Pump(kQuietMs);
    }
    if (!condition(s_.screen())) Fail(what);
  }

  // Waits until the program has ended.
  void AwaitExit() {
    if (!s_.WaitExit(kScreenTimeoutMs)) Fail("the end of the program");
  }

  // The screen as it stands; the cursor is left out once the program has ended, when it belongs
  // to whatever runs next.
  void Take(std::string name, std::string title, bool program_ended = false) {
    pictures_.push_back(
        MakePicture(std::move(name), std::move(title), PictureOf(s_.screen(), !program_ended)));
  }

  void Type(std::string_view keys) { s_.Write(keys); }

 private:
  [[noreturn]] void Fail(std::string_view what) const {
    throw std::runtime_error("waiting for " + std::string(what) + "; the screen shows:\n" +
                             s_.screen().Dump());
  }

  PtySession& s_;
  std::vector<Picture>& pictures_;
};

ScreenCondition RowHas(int row, std::string_view text) {
  return [row, text = std::string(text)](const VirtualTerminal& t) {
    return t.RowContains(row, text);
  };
}

bool MenuShown(const VirtualTerminal& t) {
  return t.TextIs(12, 23, "       MAKE ANSI COLOR FILE       ", 1, 7) &&
         t.TextIs(25, 34, " Version 1.10 ", 0, 1);
}

void PhotographConversion(const std::filesystem::path& sample, std::vector<Picture>& pictures) {
  SampleFolder folder(sample);
  PtySession session(SessionIn(folder.path()));
  Photographer p(session, pictures);

  p.Await("the main menu", MenuShown);
  p.Take("main-menu", "The title screen and the main menu");

  p.Type(kEnter);
  p.Await("the colour file's name prompt", RowHas(9, "ENTER A NAME FOR YOUR ANSI FILE"));
  p.Type("MAY.ANS");
  p.Await("the typed name", RowHas(12, "MAY.ANS"));
  p.Type(kEnter);
  // The pre-scan has ended; "DONE" stands for four seconds.
  p.Await("DONE", [](const VirtualTerminal& t) {
    return t.TextIs(14, 30,
                    "\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
                    "DONE\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
                    1, 7);
  });
  p.Take("conversion-done", "A conversion: the source has been read and its lines counted");
  // Its last line; the tune plays before the screen's texts are drawn.
  p.Await("the completion screen", RowHas(17, "Press any key to continue. . ."));
  p.Take("conversion-complete", "A conversion: the colour file is written");

  p.Type(" ");
  p.Await("the main menu again", MenuShown);
  p.Type(testing::XtermBytes("<f10>"));
  p.AwaitExit();

  const std::string colour_file = ReadBytes(folder.path() / "MAY.ANS");
  VirtualTerminal terminal(kColourFileLines, 80);
  terminal.Feed(TerminalBytes(FirstLines(colour_file, kColourFileLines)));
  pictures.push_back(MakePicture(
      "ansi-colour-file", "The start of the sample directory's ANSI colour file in a terminal",
      PictureOf(terminal, false)));
}

void PhotographOrderForm(const std::filesystem::path& sample, std::vector<Picture>& pictures) {
  SampleFolder folder(sample);
  PtySession session(SessionIn(folder.path()));
  Photographer p(session, pictures);

  p.Await("the main menu", MenuShown);
  p.Type(testing::XtermBytes("<down><down><ret>"));
  p.Await("the route menu", RowHas(17, "Your choice please ->"));
  p.Type("2");
  p.Await("the route answered", RowHas(17, "Your choice please -> 2"));
  p.Take("order-route", "The order form: the route by which the order reaches the publisher");

  p.Type(kEnter);
  p.Await("the introduction", RowHas(23, "TO CONTINUE PRESS"));
  p.Take("order-introduction", "The order form: the introduction");

  p.Type(kEnter);
  p.Await("the first question", RowHas(3, "Enter the name of your BBS"));
  p.Type(std::string(kBbsName) + kEnter);
  p.Await("the second question", RowHas(3, "Enter the phone number of your BBS"));
  p.Type(kPhone);
  p.Await("the phone number typed", RowHas(12, kPhone));
  p.Take("order-form", "The order form: a question being answered");

  std::string keys = kEnter;
  for (const char* answer : kLaterAnswers) keys += std::string(answer) + kEnter;
  // and the pause after the last question
  p.Type(keys + kEnter);
  p.Await("the pause before the colour preview", RowHas(11, "look like in COLOR"));
  p.Type(kEnter);
  p.Await("the print question", RowHas(19, "Do you wish to PRINT your order (Y/n)?"));
  p.Take("order-preview",
         "The order form: the listing in plain and in colour, and the print question");

  p.Type(kEnter);
  p.AwaitExit();
  if (!RowHas(13, "We thank you!")(session.screen())) {
    throw std::runtime_error("no thank-you screen; the screen shows:\n" + session.screen().Dump());
  }
  if (!std::filesystem::exists(folder.path() / "INCLUDE.FRM")) {
    throw std::runtime_error("the order file was not written");
  }
  p.Take("order-thanks", "The order form: the order file is written", /*program_ended=*/true);
}

}  // namespace

std::vector<Picture> TakePictures(const std::filesystem::path& sample_directory) {
  std::vector<Picture> pictures;
  PhotographConversion(sample_directory, pictures);
  PhotographOrderForm(sample_directory, pictures);
  return pictures;
}

void WritePictures(const std::vector<Picture>& pictures, const std::filesystem::path& folder) {
  for (const Picture& picture : pictures) {
    const std::filesystem::path path = folder / (picture.name + ".svg");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(picture.svg.data(), static_cast<std::streamsize>(picture.svg.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
  }
}

std::string TerminalBytes(std::string_view colour_file) {
  std::string out;
  for (std::size_t i = 0; i < colour_file.size(); ++i) {
    const auto byte = static_cast<unsigned char>(colour_file[i]);
    if (byte == '\x1b' && i + 1 < colour_file.size() && colour_file[i + 1] == '[') {
      // A control sequence: parameters and intermediates up to its final byte, 0x40-0x7E.
      std::size_t end = i + 2;
      while (end < colour_file.size() && (static_cast<unsigned char>(colour_file[end]) < 0x40 ||
                                          static_cast<unsigned char>(colour_file[end]) > 0x7E)) {
        ++end;
      }
      out.append(colour_file.substr(i, end + 1 - i));
      i = end;
    } else if (byte == '\r' || byte == '\n') {
      out += static_cast<char>(byte);
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

std::string_view FirstLines(std::string_view text, int count) {
  std::size_t end = 0;
  for (int line = 0; line < count; ++line) {
    const std::size_t lf = text.find('\n', end);
    if (lf == std::string_view::npos) return text;
    if (line == count - 1) {
      const std::size_t cut = lf > end && text[lf - 1] == '\r' ? lf - 1 : lf;
      return text.substr(0, cut);
    }
    end = lf + 1;
  }
  return text.substr(0, end);
}

}  // namespace dyelist::e2e
