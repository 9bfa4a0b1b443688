// Until the file channels exist, every file operation fails the way a missing file does.
#include "console/console.hh"

namespace dyelist {

InputFile& Console::OpenForInput(std::string_view, int statement) {
  throw DeviceError("File not found", statement);
}
TextChannel& Console::OpenForOutput(std::string_view, int statement) {
  throw DeviceError("Path/File access error", statement);
}
TextChannel& Console::Printer() { throw DeviceError("Device unavailable", 1); }
void Console::CloseAllFiles() {}
void Console::ResetFiles() {}
void Console::FatalError(std::string_view message, int statement) {
  throw DeviceError(std::string(message), statement);
}
int Console::ReportFatalError(const DeviceError& error) {
  screen_.LineEnd();
  screen_.Put(error.Message());
  screen_.LineEnd();
  Flush();
  return 1;
}

}  // namespace dyelist
