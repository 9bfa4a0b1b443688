#pragma once
// A batch conversion on the real files of a test's own folder, faults possible, with what it
// prints kept.

#include <sstream>
#include <string>
#include <utility>

#include "app/batch_conversion.hh"
#include "support/fake_files.hh"
#include "support/temp_dir.hh"

namespace dyelist::testing {

struct Batch {
  TempDir dir;
  NeverStop never;  // a signal's stop is batch mode's own, which these runs do not meet
  FaultyFileSystem fs{never, dir.path()};
  std::ostringstream out, err;

  int Run(OutputMode mode, std::string output, std::string source = "WC.ASC",
          OutputForm form = OutputForm::kCodePage437) {
    return RunBatchConversion(BatchRequest{mode, std::move(output), std::move(source), form}, out,
                              err, fs);
  }
};

// A source whose title line is missing: the title's text, but not in its columns.
inline const std::string kNoTitle = "PREAMBLE\r\n                 Panterrestri\r\nMORE\r\n";

}  // namespace dyelist::testing
