#pragma once
// A CUPS print server of the test's own: cupsd in the foreground, run as the test's user from a
// private configuration in a scratch folder. It listens on a Unix socket there only, keeps its
// spool, cache, state and logs there, and leaves the system's CUPS alone; clients reach it through
// CUPS_SERVER. Everything it started is ended, and the folder removed, with the object, also when
// the test fails; cupsd dies with the test process should that be killed.
//
//   CupsServer cups;
//   if (!cups.Running()) GTEST_SKIP() << cups.Failure();
//   ToolRun add = cups.Run({"lpadmin", "-p", "letters", "-E", "-v", "socket://127.0.0.1:9100"});

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dyelist::e2e {

// How a command run with a time limit ended.
struct ToolRun {
  bool finished = false;  // false: still running at the limit, and killed
  int status = -1;        // the exit status; -1 when it died of a signal or did not finish
  std::string output;     // standard output and error together

  bool Succeeded() const { return finished && status == 0; }
};

class CupsServer {
 public:
  // Starts cupsd and waits, for a bounded time, until it takes connections.
  CupsServer();
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // Whether cupsd is up; when it is not, Failure() says why.
  bool Running() const { return pid_ > 0; }
  const std::string& Failure() const { return failure_; }

  // What a client needs to use this server: CUPS_SERVER, and a HOME of its own so that no
  // lpoptions of the user's change a job.
  std::map<std::string, std::string> ClientEnvironment() const;

  // Runs a CUPS command (lpadmin, cupsdisable, lpstat, ...) against this server; the program is
  // looked up in PATH, /usr/sbin and /sbin. It is killed when it takes longer than `limit_ms`.
  ToolRun Run(const std::vector<std::string>& argv, int limit_ms = 15000) const;

  // Ends cupsd (SIGTERM, then SIGKILL after a few seconds) and whatever it left running.
  void Stop();

  // cupsd's own output and its error log, for failure messages.
  std::string Log() const;

 private:
  std::string Path(std::string_view name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;  // the scratch folder: configuration, spool, logs, the socket
  std::string socket_;
  pid_t pid_ = -1;
  std::string failure_;
};

}  // namespace dyelist::e2e
