#pragma once
// A line of the colour file as the transformation makes it: the pieces it cuts from the source
// line, each followed by a fixed text (colour codes, mostly). A channel that understands the
// fixed texts takes the pieces themselves, without the line being built and read back.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace dyelist {

struct LinePiece {
  const char* bytes;  // has bytes after it that may be read, as every source line has
  std::size_t size;
  std::uint32_t after;  // what the channel made of the fixed text after the piece
};

// A channel that takes lines as their pieces: `FixedTextMeaning` is asked once for each fixed
// text of each rule, before any line; `PutLinePieces` takes the line made of the pieces and its
// line end, or returns false, having written nothing, when the line must be built and written
// as text instead.
template <typename Channel>
concept TakesLinePieces = requires(Channel& channel, std::string_view fixed,
                                   std::span<const LinePiece> pieces) {
  { channel.FixedTextMeaning(fixed) } -> std::same_as<std::uint32_t>;
  { channel.PutLinePieces(pieces) } -> std::same_as<bool>;
};

}  // namespace dyelist
