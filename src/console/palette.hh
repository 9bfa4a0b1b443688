#pragma once
// The 16 colours of the PC text palette, with the exact VGA values.

#include <array>
#include <cstdint>

namespace dyelist {

// The ANSI colour number (0-7 of SGR 30-37 and 40-47) of each PC colour 0-7, and the PC colour of
// each ANSI number: the PC counts blue before red, ANSI red first, and one swap undoes the other.
inline constexpr std::array<std::uint8_t, 8> kAnsiOfPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
  std::uint8_t r, g, b;
};

inline constexpr std::array<Rgb, 16> kVgaPalette = {{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 bright white
}};

// What a cell's stored colour pair looks like: foreground 16-31 blinks, background 8-15 shows
// as 0-7 without blink or brightness.
struct ShownColours {
  int foreground;  // 0-15
  int background;  // 0-7
  bool blink;
};

constexpr ShownColours Shown(int foreground, int background) {
  return {foreground & 15, background & 7, (foreground & 16) != 0};
}

}  // namespace dyelist
