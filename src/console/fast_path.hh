#pragma once
// The facts the conversion's fast path rests on, in one place with the checks that hold them
// together. The reader hands a line out where it lies in its buffer, the transformation copies
// its pieces in fixed-size moves that may run past a piece's end, and the output builds the line
// in place after its block: each is sound only while the buffers keep the room after their bytes
// that those moves read. A change that breaks one of them does not build.

#include <cstddef>

namespace dyelist::fast_path {

// Files are read and written in blocks of this size.
inline constexpr std::size_t kBlockSize = 512;

// MoveDown moves bytes this many at a time where the moves fit; a move may read up to
// kMoveStep - 1 bytes past the bytes it moves.
inline constexpr std::size_t kMoveStep = 64;

// The reader: room in front of its block for the start of a line carried over from the block
// before, and the bytes after every line it hands out that may be read (they hold anything).
inline constexpr std::size_t kCarryRoom = 512;
inline constexpr std::size_t kReadableAfterLine = 64;

// The output: room after its block for the rest of a line built in place (a row of the web
// page at its longest, every one of its 80 cells in a colour run of its own, fits), and after
// that the bytes that moving the rest down after a block may read.
inline constexpr std::size_t kLineRoom = 3072;
inline constexpr std::size_t kOutputMoveSlack = 64;

// The transformation: pieces of the line move kLineStep bytes at a time, colour codes and fixed
// texts kFixedStep; every place a piece comes from has kCopySlack readable bytes after it.
inline constexpr std::size_t kLineStep = 48;
inline constexpr std::size_t kFixedStep = 16;
inline constexpr std::size_t kCopySlack = kLineStep;

static_assert(kReadableAfterLine >= kMoveStep - 1,
              "the reader moves a carried line down in steps, which read that far past it");
static_assert(kOutputMoveSlack >= kMoveStep - 1,
              "moving the output's rest down after a block reads that far past it");
static_assert(kCopySlack <= kReadableAfterLine,
              "a line is copied from the reader's buffer in moves that run that far past it");
static_assert(kFixedStep <= kCopySlack && kLineStep <= kCopySlack,
              "no move runs past a piece by more than the slack after its source");
static_assert(kLineRoom >= kBlockSize && kCarryRoom >= kBlockSize,
              "a line shorter than a block is built, and carried, whole");

}  // namespace dyelist::fast_path
