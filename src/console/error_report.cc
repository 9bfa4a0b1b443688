#include "console/error_report.hh"

#include <cstdint>
#include <cstdio>

namespace dyelist {
namespace {

// The segment of the program's code, and an odd step that spreads statements over the offsets
// (odd, so that no two statements of one segment share an offset).
constexpr std::uint32_t kCodeSegment = 0x1C4F;
constexpr std::uint32_t kOffsetStep = 0x09E3;
constexpr std::uint32_t kOffsetBase = 0x001A;

}  // namespace

std::string ErrorAddress(int statement) {
  const auto s = static_cast<std::uint32_t>(statement);
  const std::uint32_t segment = (kCodeSegment + (s >> 16)) & 0xFFFF;
  const std::uint32_t offset = (s * kOffsetStep + kOffsetBase) & 0xFFFF;
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(segment),
                static_cast<unsigned>(offset));
  return text;
}

}  // namespace dyelist
