#pragma once
// The text of the error report that ends a run after a device failure.

#include <string>

namespace dyelist {

// The exit status of a run that ended in the error report: a calling script must not take the
// run for a success.
inline constexpr int kErrorReportStatus = 1;

// The module name of the report.
inline constexpr const char* kModuleName = "DYELIST!";

// The code location shown for a statement: four upper-case hex digits, ":", four more. Stable,
// and different for every statement number.
std::string ErrorAddress(int statement);

}  // namespace dyelist
