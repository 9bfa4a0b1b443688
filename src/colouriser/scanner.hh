#pragma once
// The scanner animation of the pre-scan: a bright block sweeping to and fro over 18 cells.

#include <string>

namespace dyelist {

inline constexpr int kScannerFrames = 36;
inline constexpr int kScannerWidth = 18;

// Advances `scanner_frame` (0 before the first frame, then 1 to 36 and round again) and gives
// the text of the new frame.
const std::string& ScannerStep(int& scanner_frame);

}  // namespace dyelist
