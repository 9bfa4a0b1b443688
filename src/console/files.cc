#include "console/files.hh"

#include <cerrno>

#include "console/cp437.hh"
#include "console/disk_input_file.hh"
#include "console/output_file.hh"
#include "console/statements.hh"

namespace dyelist {

FileTable::FileTable(FileSystem& fs, PrinterPort& printer_port, const StopRequest& stop)
    : fs_(fs), stop_(stop), printer_(printer_port, statement::kPrinter) {}

FileTable::~FileTable() {
  // The program closes its files on every way out; this only keeps a forgotten file whole.
  for (auto& file : files_) file->Finish();
  printer_.Close();
}

void FileTable::CheckName(std::string_view name, int statement) {
  if (name.empty()) throw DeviceError(std::string(kBadFileNameOrNumber), statement);
  // A NUL would end the name early and open some other file.
  if (name.find('\0') != std::string_view::npos) {
    throw DeviceError(std::string(DeviceErrorMessage(EINVAL, DeviceUse::kOpenInput)), statement);
  }
}

bool FileTable::DirectoryPartExists(const std::string& path) const {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;  // the current directory
  FileIdentity identity;
  const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
  return fs_.Lookup(directory, identity) == 0 && identity.directory;
}

void FileTable::FailOpen(int error, const std::string& path, DeviceUse use, int statement) const {
  if (error == ENOENT && use == DeviceUse::kOpenInput && !DirectoryPartExists(path)) {
    error = ENOTDIR;
  }
  throw DeviceError(std::string(DeviceErrorMessage(error, use)), statement);
}

const OpenFile* FileTable::FindOpen(const FileIdentity& identity) const {
  for (const auto& file : files_) {
    if (file->Identity().SameFile(identity)) return file.get();
  }
  return nullptr;
}

template <typename File>
File& FileTable::Keep(std::unique_ptr<File> file) {
  File& kept = *file;
  files_.push_back(std::move(file));
  return kept;
}

// A name typed in code page 437 is turned into the file system's UTF-8; the checks of the name
// hold for both spellings alike.
InputFile& FileTable::OpenForInput(std::string_view name, int statement) {
  return OpenForInput(HostPath{Cp437ToUtf8(name)}, statement);
}

InputFile& FileTable::OpenForInput(HostPath host_path, int statement) {
  CheckName(host_path.bytes, statement);
  const std::string path(host_path.bytes);
  const OpenResult opened = fs_.OpenForReading(path);
  if (opened.error != 0) FailOpen(opened.error, path, DeviceUse::kOpenInput, statement);
  FileIdentity identity;
  if (const int error = fs_.Identify(opened.handle, identity); error != 0) {
    fs_.Close(opened.handle);
    FailOpen(error, path, DeviceUse::kOpenInput, statement);
  }
  // A file being written is not complete on the disk until it is closed.
  if (const OpenFile* open = FindOpen(identity); open != nullptr && open->IsOutput()) {
    fs_.Close(opened.handle);
    throw DeviceError(std::string(kFileAlreadyOpen), statement);
  }
  return Keep(std::make_unique<DiskInputFile>(fs_, opened.handle, identity, statement, stop_));
}

TextChannel& FileTable::OpenForOutput(std::string_view name, int statement) {
  return OpenForOutput(HostPath{Cp437ToUtf8(name)}, statement);
}

TextChannel& FileTable::OpenForOutput(HostPath host_path, int statement) {
  CheckName(host_path.bytes, statement);
  const std::string path(host_path.bytes);
  // Looked up by name first, so that an open file which may not be written (a read-only source)
  // is still reported as open; checked again on the opened file, whatever happened in between.
  if (FileIdentity named; fs_.Lookup(path, named) == 0 && FindOpen(named) != nullptr) {
    throw DeviceError(std::string(kFileAlreadyOpen), statement);
  }
  const OpenResult opened = fs_.OpenForWriting(path);
  if (opened.error != 0) FailOpen(opened.error, path, DeviceUse::kOpenOutput, statement);
  FileIdentity identity;
  int error = fs_.Identify(opened.handle, identity);
  if (error == 0 && FindOpen(identity) != nullptr) {
    fs_.Close(opened.handle);
    throw DeviceError(std::string(kFileAlreadyOpen), statement);
  }
  if (error == 0) error = fs_.Truncate(opened.handle);
  if (error != 0) {
    fs_.Close(opened.handle);
    FailOpen(error, path, DeviceUse::kOpenOutput, statement);
  }
  return Keep(std::make_unique<OutputFile>(fs_, opened.handle, identity, statement, stop_));
}

void FileTable::CloseAllFiles() {
  std::optional<DeviceError> failure;
  for (auto& file : files_) {
    std::optional<DeviceError> error = file->Finish();
    if (error && !failure) failure = std::move(error);
  }
  files_.clear();
  std::optional<DeviceError> printer_error = printer_.Close();
  if (printer_error && !failure) failure = std::move(printer_error);
  if (failure) throw *failure;
}

void FileTable::CompleteAllFiles(int statement) {
  CloseAllFiles();
  if (const int error = fs_.CommitOutputs(); error != 0) {
    throw DeviceError(std::string(DeviceErrorMessage(error, DeviceUse::kDiskTransfer)), statement);
  }
}

void FileTable::AbandonAllFiles() {
  try {
    CloseAllFiles();
  } catch (const DeviceError&) {
    fs_.DiscardOutputs();
    throw;
  }
  fs_.DiscardOutputs();
}

void FileTable::ResetFiles() {
  std::optional<DeviceError> failure;
  try {
    CloseAllFiles();
  } catch (const DeviceError& error) {
    failure = error;
  }
  fs_.DiscardOutputs();
  const int sync_error = fs_.Sync();
  if (failure) throw *failure;
  if (sync_error != 0) {
    throw DeviceError(std::string(DeviceErrorMessage(sync_error, DeviceUse::kSync)),
                      statement::kSync);
  }
}

}  // namespace dyelist
