/*
 * Faults are put on calls by counting them: Hits counts a call and tells whether the fault falls
 * on it, and After gives the error that later calls get. A method that can take a fault calls Hits
 * once per call, and before After, since After reads the count that Hits raised. What is not
 * faulted goes on to the real file system, while open_handles and the logs of sizes and
 * replacement steps record what a test checks later. The printer port keeps its bytes in memory
 * and a flag for being open, and its Open, Write and Close throw std::logic_error when called out
 * of order.
 */
#include "support/fake_files.hh"

#include <algorithm>
#include <stdexcept>

namespace dyelist::testing {

bool FaultyFileSystem::Hits(const Fault& fault, Counter& counter) {
  // Counted even with no fault set, so a fault set midway still numbers from the first call: after
  // three reads, at_call 4 hits the next.
  ++counter.calls;
  if (fault.at_call == 0) return false;
  // With at_call 2, call 2 alone hits; with every_call_after, calls 2, 3, 4 and on do.
  return counter.calls == fault.at_call ||
         (fault.every_call_after && counter.calls > fault.at_call);
}

int FaultyFileSystem::After(const Fault& fault, const Counter& counter) {
  // With at_call 2 and error_after 5, call 1 gets 0 and call 3 gets 5. Without the test for 0, an
  // unset fault would count as already past.
  return fault.at_call != 0 && counter.calls > fault.at_call ? fault.error_after : 0;
}

OpenResult FaultyFileSystem::OpenForReading(const std::string& path) {
  // A faulted open returns before the real one is asked, so open_handles stays as it was.
  if (Hits(open_for_reading, opens_read_)) return {-1, open_for_reading.error};
  if (const int error = After(open_for_reading, opens_read_); error != 0) return {-1, error};
  OpenResult result = real_.OpenForReading(path);
  if (result.error == 0) ++open_handles;
  return result;
}

OpenResult FaultyFileSystem::OpenForWriting(const std::string& path) {
  if (Hits(open_for_writing, opens_write_)) return {-1, open_for_writing.error};
  if (const int error = After(open_for_writing, opens_write_); error != 0) return {-1, error};
  OpenResult result = real_.OpenForWriting(path);
  if (result.error == 0) ++open_handles;
  return result;
}

OpenResult FaultyFileSystem::OpenStandardOutput() {
  // Takes no fault and raises no counter, so it does not shift the numbers of the opens for
  // writing.
  OpenResult result = real_.OpenStandardOutput();
  if (result.error == 0) ++open_handles;
  return result;
}

OpenResult FaultyFileSystem::OpenStandardInput() {
  // Opening standard input is opening a file for reading, and takes its faults.
  if (Hits(open_for_reading, opens_read_)) return {-1, open_for_reading.error};
  OpenResult result = real_.OpenStandardInput();
  if (result.error == 0) ++open_handles;
  return result;
}

OpenResult FaultyFileSystem::OpenStandardError() {
  OpenResult result = real_.OpenStandardError();
  if (result.error == 0) ++open_handles;
  return result;
}

ReplacementResult FaultyFileSystem::CreateReplacement(const std::string& path) {
  // Creating a replacement is opening a file for writing, and takes its faults.
  if (Hits(open_for_writing, opens_write_)) return {-1, open_for_writing.error, {}, {}};
  // The counter is shared with OpenForWriting: one of those and then a replacement are calls 1 and
  // 2.
  if (const int error = After(open_for_writing, opens_write_); error != 0) {
    return {-1, error, {}, {}};
  }
  ReplacementResult result = real_.CreateReplacement(path);
  if (result.error == 0) {
    ++open_handles;
    // Logged only on success, when there is a handle to name; the later steps are logged before
    // their faults.
    replacement_calls.push_back("create " + std::to_string(result.handle));
    ways.push_back(result.way);
  }
  return result;
}

int FaultyFileSystem::WriteOut(FileHandle handle) {
  replacement_calls.push_back("write-out " + std::to_string(handle));
  // A hit skips the real write-out, even when its error is 0.
  if (Hits(write_out, write_outs_)) return write_out.error;
  if (const int error = After(write_out, write_outs_); error != 0) return error;
  return real_.WriteOut(handle);
}

ReplaceResult FaultyFileSystem::Replace(FileHandle handle) {
  replacement_calls.push_back("replace " + std::to_string(handle));
  // Lowered whatever the outcome: a refused Replace gives up the handle too.
  --open_handles;
  int error = Hits(replace, replaces_) ? replace.error : After(replace, replaces_);
  if (error != 0 && replace_left != ReplaceLeft::kOldFile) {
    // The real result is dropped; the caller gets the set error and replace_left.
    real_.Replace(handle);
    return {error, replace_left};
  }
  if (error != 0) {
    // Refused before anything changed: the new file is given up, as the real one would be.
    real_.Discard(handle);
    return {error, ReplaceLeft::kOldFile};
  }
  return real_.Replace(handle);
}

void FaultyFileSystem::Discard(FileHandle handle) {
  replacement_calls.push_back("discard " + std::to_string(handle));
  --open_handles;
  real_.Discard(handle);
}

TransferResult FaultyFileSystem::Read(FileHandle handle, std::span<std::uint8_t> into) {
  // The size asked for, before a fault trims it: 4096 asked with a short_count of 10 logs 4096 and
  // reads 10 at most.
  read_sizes.push_back(into.size());
  if (Hits(read, reads_)) {
    if (read.error != 0) return {0, read.error};
    into = into.first(std::min(into.size(), read.short_count));
  } else if (const int error = After(read, reads_); error != 0) {
    return {0, error};
  }
  return real_.Read(handle, into);
}

TransferResult FaultyFileSystem::Write(FileHandle handle, std::span<const std::uint8_t> bytes) {
  write_sizes.push_back(bytes.size());
  if (Hits(write, writes_)) {
    // Runs for a short write too, before any byte of this call reaches the real file.
    if (during_write_fault) during_write_fault();
    if (write.error != 0) return {0, write.error};
    // A short write: part of the block reaches the file, the rest does not.
    return real_.Write(handle, bytes.first(std::min(bytes.size(), write.short_count)));
  }
  if (const int error = After(write, writes_); error != 0) return {0, error};
  return real_.Write(handle, bytes);
}

int FaultyFileSystem::Close(FileHandle handle) {
  --open_handles;
  // Closed for real before the fault is looked at, so a faulted close does not keep the host's
  // handle open.
  const int error = real_.Close(handle);
  if (Hits(close, closes_)) return close.error;
  if (const int after = After(close, closes_); after != 0) return after;
  return error;
}

int FaultyFileSystem::Sync() {
  ++syncs;
  if (Hits(sync, syncs_)) return sync.error;
  return After(sync, syncs_);
}

int CapturingPrinterPort::Open() {
  if (open) throw std::logic_error("printer port opened twice");
  // Refused attempts count as well, and leave the port closed, so Open may be tried again.
  ++opens;
  if (open_error != 0) return open_error;
  open = true;
  return 0;
}

int CapturingPrinterPort::Write(std::uint8_t byte) {
  if (!open) throw std::logic_error("byte sent to a closed printer port");
  // The size is the index of the byte now coming: with fail_at_byte 3, three bytes pass and the
  // fourth is refused. A refused byte is not stored, so the ones after it are refused too.
  if (bytes.size() >= fail_at_byte) return write_error;
  bytes.push_back(static_cast<char>(byte));
  return 0;
}

int CapturingPrinterPort::Close() {
  if (!open) throw std::logic_error("printer port closed twice");
  ++closes;
  // The port counts as closed even when close_error is returned.
  open = false;
  return close_error;
}

void CapturingPrinterPort::Abandon() {
  // Unlike Close, this may come in any state, open or not.
  ++abandons;
  open = false;
}

}  // namespace dyelist::testing
