#include "console/open_file.hh"

#include <string>

#include "console/device_errors.hh"

namespace dyelist {

OpenFile::~OpenFile() {
  // The table finishes every file before it lets go of it; this is only the last resort.
  if (IsOpen()) fs_.Close(handle_);
}

int OpenFile::CloseHandle() {
  if (!IsOpen()) return 0;
  const int error = fs_.Close(handle_);
  handle_ = -1;
  return error;
}

DeviceError OpenFile::TransferError(int error) const {
  return DeviceError(std::string(DeviceErrorMessage(error, DeviceUse::kDiskTransfer)), statement_);
}

void OpenFile::FailTransfer(int error) {
  CloseHandle();
  throw TransferError(error);
}

void OpenFile::Fail(std::string_view message) const {
  throw DeviceError(std::string(message), statement_);
}

}  // namespace dyelist
