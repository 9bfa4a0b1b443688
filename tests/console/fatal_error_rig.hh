#pragma once
// Runs of the error report on a test rig, and the report lines they are to show.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/error_report.hh"
#include "support/fake_devices.hh"
#include "support/screen_text.hh"

namespace dyelist::testing::report {

// A row of the screen without its trailing blanks.
inline std::string Row(const Screen& screen, int row) {
  std::string text = Text(screen, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

inline std::string ReportLine(std::string_view message, int statement) {
  return std::string(message) + " in line " + std::to_string(statement) +
         " of module DYELIST! at address " + ErrorAddress(statement);
}

// The status and the report line of a run of `body` on a fresh rig whose console is
// redirected (no key wait), as "status: line".
inline std::string Outcome(TestRig& rig, const std::function<void(Program&)>& body) {
  rig.terminal.redirected = true;
  const std::optional<int> status = rig.Run(body);
  return (status ? std::to_string(*status) : "no end") + ": " + Row(rig.con.screen(), 2);
}

inline std::string Expected(std::string_view message, int statement) {
  return "1: " + ReportLine(message, statement);
}

struct FailureCase {
  const char* name;
  void (*setup)(TestRig&);
  void (*body)(Program&);
  const char* message;
};

inline void NoSetup(TestRig&) {}
inline void WithSource(TestRig& rig) {
  rig.dir.Write("WC.ASC", "source\r\n");
  std::filesystem::create_directory(std::filesystem::path(rig.dir.Path("sub")));
}

}  // namespace dyelist::testing::report
