#pragma once
// Devices for driving the console from a test: scripted keys, a clock that only moves when told,
// a tone player that records tunes.

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console.hh"
#include "console/devices.hh"
#include "program/program.hh"
#include "support/fake_files.hh"
#include "support/key_text.hh"
#include "support/temp_dir.hh"

namespace dyelist::testing {

// Thrown when the program waits for a key that the script does not have.
struct ScriptExhausted : std::exception {
  const char* what() const noexcept override { return "the key script ran out"; }
};

class ScriptedTerminal : public Terminal {
 public:
  // Queues each byte of `chars` as an ordinary key.
  void Type(std::string_view chars);
  void Press(Key key) { keys_.push_back(key); }
  // Queues keys in order, as Keys("<down><ret>") (support/key_text.hh) writes them.
  void Press(const std::vector<Key>& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  // Queues keys that arrive only while the program waits for a key with nothing typed ahead:
  // a look at the keyboard that does not wait (discarding type-ahead) does not see them.
  void TypeLater(std::string_view chars);
  // The user stops typing here: the keys queued after this arrive only once the program has
  // looked for a key and found none, so a flush of keys typed ahead does not take them.
  void Pause() { keys_.push_back(std::nullopt); }
  std::size_t KeysLeft() const;

  // Like the real terminal, draws nothing when the screen has not changed since the last frame
  // drawn: a change that forgets to count itself is then missing from the frames, as it would be
  // from the user's terminal.
  void Present(const Screen& screen, bool urgent) final;
  void Bell() override { ++bells; }
  // As the real terminal: the next frame is drawn, changed or not.
  void Repaint() override {
    ++repaints;
    has_frame_ = false;
  }
  std::optional<Key> ReadKey(int timeout_ms) override;
  bool Redirected() const override { return redirected; }

  bool redirected = false;
  // A terminal so busy that its frame rate skips every frame it may skip: only urgent ones are
  // drawn. Otherwise every frame of a changed screen is drawn.
  bool busy = false;
  int frames = 0;  // frames drawn
  int urgent_frames = 0;
  std::uint64_t urgent_revision = 0;  // the screen's revision at the last urgent request
  int bells = 0;
  int repaints = 0;
  std::vector<int> read_waits;  // the timeout of every ReadKey, in order
  // Called with every frame presented, to watch what a screen shows while it works.
  std::function<void(const Screen&)> on_present;

 protected:
  // Called with every frame drawn.
  virtual void Drawn(const Screen& screen, bool urgent);

 private:
  std::deque<std::optional<Key>> keys_;  // nothing: a pause
  std::deque<Key> later_;
  bool has_frame_ = false;
  std::uint64_t drawn_revision_ = 0;
};

// A stop request that a test makes, as a signal would in the real program; a device's request
// is kept as the real one keeps it: only when nothing asked first.
class FakeStopRequest : public StopRequest {
 public:
  int Reason() const override { return reason; }
  void Request(int r) override {
    ++requests;
    int none = 0;
    reason.compare_exchange_strong(none, r);
  }
  // Atomic: a test may ask for the stop from another thread, as a signal comes at any time.
  std::atomic<int> reason = 0;
  int requests = 0;  // how often a device asked
};

class FakeClock : public Clock {
 public:
  explicit FakeClock(float start = 43200.0F) : now_(start) {}
  float SecondsSinceMidnight() override { return now_; }
  void Sleep(double seconds) override;
  void Set(float seconds) { now_ = seconds; }
  double slept = 0;
  int sleeps = 0;  // how often the program slept: each one a wake-up

 private:
  float now_;
};

class RecordingTones : public ToneDevice {
 public:
  void Play(const std::vector<Note>& notes) override { tunes.push_back(notes); }
  std::vector<std::vector<Note>> tunes;
};

// The program state of a rig, with the body that TestRig::Run(body) runs as a step: the step
// finds it through the program it is handed, so no global carries it.
struct RigProgram : Program {
  using Program::Program;
  const std::function<void(Program&)>* body = nullptr;
};

// A console on fake devices, and the program state on it. Files are real, in the rig's own
// folder (`dir`): names the program opens are looked up there, not in the current directory.
struct TestRig {
  // `printer_port` replaces the capturing `printer`.
  explicit TestRig(PrinterPort* printer_port = nullptr);
  // The real printer port for `printer_setting` (a device path or "|command") replaces the
  // capturing `printer`; it is given the rig's stop request, as the program gives it its own.
  explicit TestRig(std::string_view printer_setting);

  ScriptedTerminal terminal;
  FakeClock clock;
  RecordingTones tones;
  TempDir dir;
  FakeStopRequest stop;
  FaultyFileSystem files;
  CapturingPrinterPort printer;
  std::unique_ptr<PrinterPort> real_printer;  // for a printer setting
  Console con;
  RigProgram program;

  // Runs steps from `first` until the program ends (its status) or waits for a key the script
  // does not have (nothing).
  std::optional<int> Run(Step first);
  // Runs `body` as the one step of a run, through the step loop: a device failure in it ends in
  // the error report.
  std::optional<int> Run(const std::function<void(Program&)>& body);
};

}  // namespace dyelist::testing
