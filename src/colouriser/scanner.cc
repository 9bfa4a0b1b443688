#include "colouriser/scanner.hh"

#include <array>
#include <cstdlib>

#include "console/glyphs.hh"

namespace dyelist {
namespace {

// The shade at each distance from the bright position: full block, dark, medium; light beyond.
constexpr std::array<unsigned char, 3> kShades = {Glyph(U'█'), Glyph(U'▓'), Glyph(U'▒')};
constexpr unsigned char kLightShade = glyph::kLightShade;

std::string FrameText(int frame) {
  const int bright = frame <= kScannerWidth ? frame : kScannerFrames + 1 - frame;
  std::string text;
  for (int position = 1; position <= kScannerWidth; ++position) {
    const auto distance = static_cast<std::size_t>(std::abs(position - bright));
    text.push_back(static_cast<char>(distance < kShades.size() ? kShades[distance] : kLightShade));
  }
  return text;
}

// Built once: the pre-scan shows a frame for every line of the source.
const std::array<std::string, kScannerFrames>& Frames() {
  static const std::array<std::string, kScannerFrames> frames = [] {
    std::array<std::string, kScannerFrames> texts;
    for (int f = 1; f <= kScannerFrames; ++f) texts[static_cast<std::size_t>(f - 1)] = FrameText(f);
    return texts;
  }();
  return frames;
}

}  // namespace

const std::string& ScannerStep(int& scanner_frame) {
  scanner_frame = scanner_frame % kScannerFrames + 1;
  return Frames()[static_cast<std::size_t>(scanner_frame - 1)];
}

}  // namespace dyelist
