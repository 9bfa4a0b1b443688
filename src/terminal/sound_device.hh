#pragma once
// The host's tone generator.

#include <memory>

#include "console/devices.hh"

namespace dyelist {

// The best tone device this session has.
std::unique_ptr<ToneDevice> MakeSoundDevice();

}  // namespace dyelist
