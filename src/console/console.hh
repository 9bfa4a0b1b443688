#pragma once
// The console as the program's screens use it: the text screen, the keyboard and line editor,
// the clock and the tone generator. Every operation goes through here, so a screen can be
// driven by scripted keys and checked cell by cell in a test.

#include <string>
#include <string_view>

#include "console/devices.hh"
#include "console/file_system.hh"
#include "console/files.hh"
#include "console/input_file.hh"
#include "console/keyboard.hh"
#include "console/line_editor.hh"
#include "console/printer_port.hh"
#include "console/program_exit.hh"
#include "console/screen.hh"
#include "console/stop_request.hh"
#include "console/tune.hh"

namespace dyelist {

// Everything the console drives; the program's composition root or a test chooses each one.
struct ConsoleDevices {
  Terminal& terminal;
  Clock& clock;
  ToneDevice& tones;
  FileSystem& files;
  PrinterPort& printer;
  const StopRequest& stop;
};

class Console {
 public:
  explicit Console(ConsoleDevices devices);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Screen.
  void SetColour(int foreground) { screen_.SetColour(foreground); }
  void SetColour(int foreground, int background) { screen_.SetColour(foreground, background); }
  void MoveCursor(int row, int column) { screen_.MoveCursor(row, column); }
  void ClearScreen();
  void Put(std::string_view text);
  void PutLine(std::string_view text);
  void TabTo(int n);
  void PutNumber(float value);

  // Keyboard.
  std::string PollKey() { return keyboard_.PollKey(); }
  void AssignSoftKey(int key, std::string_view text) { keyboard_.AssignSoftKey(key, text); }
  std::string ReadItem(std::string_view prompt) { return editor_.ReadItem(prompt); }
  std::string ReadLine() { return editor_.ReadLine(); }

  // Sound and clock.
  void PlayTune(std::string_view notes);
  float SecondsSinceMidnight() { return devices_.clock.SecondsSinceMidnight(); }
  // Shows the frame and sleeps for `seconds`: the body of a loop that waits on the clock.
  void Idle(double seconds);

  // Files and printer. `statement` identifies the operation in the error report; reads, writes
  // and the closing of an open file are reported by the statement that opened it.
  InputFile& OpenForInput(std::string_view name, int statement);
  TextChannel& OpenForOutput(std::string_view name, int statement);
  TextChannel& Printer();
  void CloseAllFiles();
  void CompleteAllFiles(int statement);
  void ResetFiles();

  // Writes the error report, closes all files and, unless the console is redirected, waits for
  // a key; returns the exit status, 1.
  int ReportFatalError(const DeviceError& error);

  // Shows the screen as it stands now.
  void Flush() { devices_.terminal.Present(screen_, /*urgent=*/true); }

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

 private:
  // The console's policy for keys: whatever is drawn is shown before a read, which may wait.
  class ShownBeforeRead final : public KeySource {
   public:
    explicit ShownBeforeRead(Console& con) : con_(con) {}
    std::optional<Key> ReadKey(int timeout_ms) override {
      con_.Flush();
      return con_.devices_.terminal.ReadKey(timeout_ms);
    }
    void DiscardInput() override { con_.devices_.terminal.DiscardInput(); }

   private:
    Console& con_;
  };

  void Drawn() { devices_.terminal.Present(screen_, /*urgent=*/false); }
  void WriteErrorReport(const DeviceError& error);

  ConsoleDevices devices_;
  Screen screen_;
  ShownBeforeRead keys_;
  Keyboard keyboard_;
  LineEditor editor_;
  TuneParser tune_;
  FileTable files_;
};

}  // namespace dyelist
