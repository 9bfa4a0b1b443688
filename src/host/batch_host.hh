#pragma once
// What a run without the screen needs of its host, for as long as the run lasts: the file
// system, and the stop request that the system's own stop events make (the stop signals on
// POSIX; Ctrl+C, Ctrl+Break and closing the console on Windows). Each system's host layer
// implements it.

#include <memory>
#include <string>
#include <string_view>

#include "console/file_system.hh"
#include "console/stop_request.hh"

namespace dyelist {

class BatchHost {
 public:
  virtual ~BatchHost() = default;

  virtual FileSystem& Files() = 0;
  virtual const StopRequest& Stop() const = 0;

  // What asked for the stop, as a message names it ("SIGINT", "Ctrl+C").
  virtual std::string StopName() const = 0;
};

// The end of --help that is each system's own: what stops a run and how it then ends, the
// full-screen program, the environment settings.
std::string_view HostHelp();

// Takes the stop events over until the host is gone, which gives them back as they were.
std::unique_ptr<BatchHost> MakeBatchHost();

}  // namespace dyelist
