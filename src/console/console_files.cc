// The Console's files, printer and error report.
#include <string>

#include "console/console.hh"
#include "console/error_report.hh"

namespace dyelist {
namespace {

// The pause before the report waits for its key, so that a key typed just as the error came
// does not dismiss the report unread.
constexpr double kReportPauseSeconds = 1.0;

// A spooler's command may have written to the terminal while the printer was open (an ssh that
// asks for a password): once the printer is closed, and the command has ended, the screen is
// painted whole again.
class RepaintAfterThePrinter {
 public:
  RepaintAfterThePrinter(const FileTable& files, Terminal& terminal)
      : terminal_(terminal), printing_(files.PrinterOpen()) {}
  ~RepaintAfterThePrinter() {
    if (printing_) terminal_.Repaint();
  }
  RepaintAfterThePrinter(const RepaintAfterThePrinter&) = delete;
  RepaintAfterThePrinter& operator=(const RepaintAfterThePrinter&) = delete;

 private:
  Terminal& terminal_;
  bool printing_;
};

}  // namespace

InputFile& Console::OpenForInput(std::string_view name, int statement) {
  return files_.OpenForInput(name, statement);
}

TextChannel& Console::OpenForOutput(std::string_view name, int statement) {
  return files_.OpenForOutput(name, statement);
}

TextChannel& Console::Printer() {
  return files_.Printer();
}

void Console::CloseAllFiles() {
  const RepaintAfterThePrinter repaint(files_, devices_.terminal);
  files_.CloseAllFiles();
}

void Console::CompleteAllFiles(int statement) {
  files_.CompleteAllFiles(statement);
}

void Console::ResetFiles() {
  const RepaintAfterThePrinter repaint(files_, devices_.terminal);
  files_.ResetFiles();
}

void Console::WriteErrorReport(const DeviceError& error) {
  const std::string statement = std::to_string(error.Statement());
  screen_.LineEnd();
  screen_.Put(error.Message());
  screen_.Put(" in line " + statement + " of ");
  screen_.Put(std::string("module ") + kModuleName);
  screen_.Put(" at address " + ErrorAddress(error.Statement()));
  screen_.LineEnd();
}

int Console::ReportFatalError(const DeviceError& error) {
  WriteErrorReport(error);
  try {
    const RepaintAfterThePrinter repaint(files_, devices_.terminal);
    files_.AbandonAllFiles();
  } catch (const DeviceError& closing) {
    // Every file is closed by now, whatever failed; the failure is shown too, once.
    WriteErrorReport(closing);
  }
  if (!devices_.terminal.Redirected()) {
    screen_.LineEnd();
    screen_.Put("Hit any key to return to system");
    try {
      Flush();
      devices_.clock.Sleep(kReportPauseSeconds);
      keyboard_.DiscardTypeAhead();
      keyboard_.WaitKey();
      screen_.LineEnd();
    } catch (const ProgramExit&) {
      // A stop request or a lost terminal ends the wait; the report has been shown.
    }
  }
  Flush();
  return kErrorReportStatus;
}

}  // namespace dyelist
