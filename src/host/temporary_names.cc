#include "host/temporary_names.hh"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace dyelist {
namespace {

// A run has at most two files open, one of them an output.
constexpr std::size_t kSlots = 4;

struct Slot {
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};

std::array<Slot, kSlots> g_slots;

}  // namespace

int KeepTemporaryName(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < kSlots; ++i) {
    Slot& slot = g_slots[i];
    if (slot.used != 0) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    // The name is whole before a handler may read it.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.used = 1;
    return static_cast<int>(i);
  }
  return -1;
}

void ForgetTemporaryName(int slot) {
  if (slot >= 0 && static_cast<std::size_t>(slot) < kSlots) g_slots[slot].used = 0;
}

void RemoveTemporaryNames() {
  for (Slot& slot : g_slots) {
    if (slot.used != 0) {
      ::unlink(slot.path);
      slot.used = 0;
    }
  }
}

}  // namespace dyelist
