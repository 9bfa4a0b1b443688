#pragma once
// How the emulated machine and the host's devices learn that the run is to end early (in the real
// program: a signal, or the terminal gone). They ask at their safe points, a frame, a key wait or
// a file block, and then unwind to the step loop, which closes all files, so nothing written is
// lost. One object serves the whole run: main gives the same one to the console and to every
// device.

#include "console/program_exit.hh"

namespace dyelist {

class StopRequest {
 public:
  virtual ~StopRequest() = default;

  // What asked for the end (a signal number), or 0 while nothing has.
  virtual int Reason() const = 0;

  // Asks for the end as `reason` (a signal number) would, unless something asked already: the
  // first reason stays. A device that can no longer go on (the terminal gone) asks this way.
  virtual void Request(int reason) = 0;

  bool Requested() const { return Reason() != 0; }

  // The exit status of a run that the stop ended: by default a shell's for a death by the
  // signal; a host whose system has a status of its own for it says so.
  virtual int ExitStatus() const { return 128 + Reason(); }

  // Unwinds the run, with the exit status of a stopped run, once a stop has been requested.
  void ThrowIfRequested() const {
    if (Requested()) throw ProgramExit{ExitStatus()};
  }
};

// A run that nothing stops early, for devices that cannot be lost (files in memory, a printer
// that takes everything).
class NeverStop final : public StopRequest {
 public:
  int Reason() const override { return 0; }
  void Request(int) override {}
};

}  // namespace dyelist
