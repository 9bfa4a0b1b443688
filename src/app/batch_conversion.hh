#pragma once
// The conversion without the screen, for scripts and cron: the same transformation and the same
// colour file as menu items 1 and 2, reported in one line.

#include <iosfwd>
#include <string>

#include "colouriser/colour_set.hh"

namespace dyelist {

class FileSystem;

struct BatchRequest {
  OutputMode mode = OutputMode::kAnsi;
  std::string output;             // the colour file
  std::string source = "WC.ASC";  // the directory
};

// Converts `request.source` into `request.output` and prints "OUTPUT: N listings" on `out`.
// Returns 0; 1 after a file error (its message on `err`); 2 when the source has no title line;
// 128 + the signal's number when SIGINT, SIGTERM or SIGHUP stopped it. The output file keeps
// what was written in every case. File names are in the locale's encoding (UTF-8).
int RunBatchConversion(const BatchRequest& request, std::ostream& out, std::ostream& err);
int RunBatchConversion(const BatchRequest& request, std::ostream& out, std::ostream& err,
                       FileSystem& fs);

}  // namespace dyelist
