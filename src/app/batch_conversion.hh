#pragma once
// The conversion without the screen, for scripts and cron: the same transformation and the same
// colour file as menu items 1 and 2, reported in one line.

#include <iosfwd>
#include <string>

#include "colouriser/colour_set.hh"

namespace dyelist {

class BatchHost;
class FileSystem;

// What is written: the colour file as it is, the same with its text in UTF-8, or the web page
// of what the ANSI colour file shows.
enum class OutputForm { kCodePage437, kUtf8, kHtmlPage };

struct BatchRequest {
  OutputMode mode = OutputMode::kAnsi;
  std::string output;             // the colour file
  std::string source = "WC.ASC";  // the directory; "-" is standard input
  OutputForm form = OutputForm::kCodePage437;
  bool quiet = false;  // no summary line
};

// Converts `request.source` into `request.output` and prints "OUTPUT: N listings" on `out`, or
// on `err` when the colour file went to standard output ("-"), unless `request.quiet`. Returns
// 0; 1 after a file error or when memory ran out (the message on `err`, naming the file, with a
// hint when the source is in the wrong form: LF line ends, UTF-8); 2 when the source has no title
// line; the stopped run's status (128 + the signal's number for SIGINT, SIGTERM, SIGHUP or
// SIGQUIT; on Windows STATUS_CONTROL_C_EXIT) when a stop request ended it. A regular output file
// is replaced only when the run succeeds; other outputs keep what was written. File names are
// the file system's own bytes (UTF-8 on Windows), passed unchanged.
int RunBatchConversion(const BatchRequest& request, std::ostream& out, std::ostream& err);
// The same on `fs` (a test's), stopped by the host's stop events.
int RunBatchConversion(const BatchRequest& request, std::ostream& out, std::ostream& err,
                       FileSystem& fs);
// The same on `fs`, stopped by `host`'s stop request.
int RunBatchConversion(const BatchRequest& request, std::ostream& out, std::ostream& err,
                       FileSystem& fs, const BatchHost& host);

}  // namespace dyelist
