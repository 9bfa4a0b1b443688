#pragma once
// The control bytes that the program gives a meaning, named once: in keys typed, in files read
// and written, in the printer's stream and in the ANSI colour codes a terminal model reads.

#include <cstdint>

namespace dyelist::chr {

inline constexpr std::uint8_t kNul = 0;
inline constexpr std::uint8_t kBell = 7;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kLf = 10;
inline constexpr std::uint8_t kCr = 13;
inline constexpr std::uint8_t kCtrlZ = 26;  // ends a text file's data
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kDel = 127;  // what many terminals send for Backspace

}  // namespace dyelist::chr
