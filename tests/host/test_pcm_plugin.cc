// An ALSA PCM for tests, loaded by ALSA from its configuration: a device that plays at the real
// pace of its sample rate, or (with "stuck true") one that takes a buffer's worth of samples and
// then never plays any. On closing it writes "<frames written> <frames played>" to the file named
// by "log".

#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

using SteadyClock = std::chrono::steady_clock;

// One for each opened PCM: made by the plugin's open function, reached by the callbacks through
// private_data, and deleted in Close.
struct TestPcm {
  snd_pcm_ioplug_t io{};
  bool stuck = false;
  std::string log;
  std::array<int, 2> pipe_fds{-1, -1};  // a poll descriptor that never becomes ready
  bool running = false;
  SteadyClock::time_point started;
  snd_pcm_uframes_t played_before_start = 0;
  snd_pcm_uframes_t written = 0;

  // Frames played over all runs, worked out from the clock when asked. At 48000 Hz, half a second
  // after Start gives 24000 more frames, but never more than were written: with 20000 written in
  // all, the answer is 20000.
  snd_pcm_uframes_t Played() const {
    if (!running || stuck) return played_before_start;
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - started).count();
    const auto paced = played_before_start + static_cast<snd_pcm_uframes_t>(seconds * io.rate);
    return std::min(paced, written);
  }
};

TestPcm* Of(snd_pcm_ioplug_t* io) {
  return static_cast<TestPcm*>(io->private_data);
}

int Start(snd_pcm_ioplug_t* io) {
  TestPcm* p = Of(io);
  p->started = SteadyClock::now();
  p->running = true;
  return 0;
}

int Stop(snd_pcm_ioplug_t* io) {
  TestPcm* p = Of(io);
  // Must come before running is cleared: Played() counts the current run only while running is
  // set, and its frames would be lost from the total.
  p->played_before_start = p->Played();
  p->running = false;
  return 0;
}

snd_pcm_sframes_t Pointer(snd_pcm_ioplug_t* io) {
  // ALSA wants a position inside the ring buffer, not a total: 10000 frames played with a buffer
  // of 4096 give 1808.
  return static_cast<snd_pcm_sframes_t>(Of(io)->Played() % io->buffer_size);
}

snd_pcm_sframes_t Transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t*, snd_pcm_uframes_t,
                           snd_pcm_uframes_t size) {
  // The samples are not looked at; the count is what Played() is held to.
  Of(io)->written += size;
  return static_cast<snd_pcm_sframes_t>(size);
}

int Close(snd_pcm_ioplug_t* io) {
  TestPcm* p = Of(io);
  // If the log cannot be opened, the report is skipped and the rest is still released.
  if (FILE* f = std::fopen(p->log.c_str(), "w")) {
    std::fprintf(f, "%lu %lu\n", p->written, p->Played());
    std::fclose(f);
  }
  close(p->pipe_fds[0]);
  close(p->pipe_fds[1]);
  delete p;
  return 0;
}

snd_pcm_ioplug_callback_t MakeCallbacks() {
  snd_pcm_ioplug_callback_t c{};
  c.start = Start;
  c.stop = Stop;
  c.pointer = Pointer;
  c.transfer = Transfer;
  c.close = Close;
  return c;
}
// At namespace scope because each PCM keeps a pointer to it for as long as it is open.
const snd_pcm_ioplug_callback_t kCallbacks = MakeCallbacks();

int Constrain(snd_pcm_ioplug_t* io) {
  const unsigned access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
  const unsigned format[] = {SND_PCM_FORMAT_S16_LE};
  // Each step runs only if the one before succeeded, so the first negative error is the one
  // returned.
  int err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, access);
  if (err >= 0) err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 1, format);
  if (err >= 0) err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 2);
  if (err >= 0) err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 8000, 96000);
  if (err >= 0)
    err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 65536);
  if (err >= 0) err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64);
  return err;
}

}  // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(dyelist_test) {
  (void)root;
  auto* p = new TestPcm;
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, conf) {
    snd_config_t* n = snd_config_iterator_entry(i);
    const char* id = nullptr;
    // Entries without a readable id are passed over, and keys other than the two below are
    // ignored.
    if (snd_config_get_id(n, &id) < 0) continue;
    const std::string key = id;
    const char* text = nullptr;
    if (key == "stuck") p->stuck = snd_config_get_bool(n) > 0;
    if (key == "log" && snd_config_get_string(n, &text) >= 0) p->log = text;
  }
  if (pipe(p->pipe_fds.data()) < 0) {
    delete p;
    return -errno;
  }
  p->io.version = SND_PCM_IOPLUG_VERSION;
  p->io.name = "dyelist test PCM";
  p->io.callback = &kCallbacks;
  p->io.private_data = p;
  p->io.poll_fd = p->pipe_fds[0];
  p->io.poll_events = POLLIN;
  int err = snd_pcm_ioplug_create(&p->io, name, stream, mode);
  // No PCM exists yet to call Close, so the pipe and the object are released by hand.
  if (err < 0) {
    close(p->pipe_fds[0]);
    close(p->pipe_fds[1]);
    delete p;
    return err;
  }
  err = Constrain(&p->io);
  if (err < 0) {
    // Here the PCM exists, and deleting it runs Close, which frees p; releasing it again would be
    // a double free.
    snd_pcm_ioplug_delete(&p->io);
    return err;
  }
  *pcmp = p->io.pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(dyelist_test)

}  // extern "C"
