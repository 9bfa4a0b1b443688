#pragma once
// A colour file in UTF-8 for terminals that expect it: a text channel that passes bytes below
// 128 (the text, the escape sequences, the colour codes and the line ends) to the channel under
// it unchanged and turns each byte from 128 up into the UTF-8 of its code page 437 glyph.
//
// A line built in place is built straight into the block of the file under it, where the file
// offers room, and re-encoded there: most lines of a directory have no byte from 128 up and are
// then written as they were built.

#include <string>
#include <string_view>

#include "console/text_channel.hh"

namespace dyelist {

class Utf8Channel final : public TextChannel {
 public:
  explicit Utf8Channel(TextChannel& file) : file_(file) {}

  // Counted in characters: the file's count of bytes, less the bytes past the first of each
  // glyph written since the last line end.
  int Column() const override;
  int LineWidth() const override { return 0; }

  char* LineRoom(std::size_t size) override;
  void PutLineInRoom(std::size_t size) override;

 protected:
  void Write(std::string_view text) override;
  void LineEnd() override;

 private:
  TextChannel& file_;
  char* room_ = nullptr;  // the room the file offered last, and its size
  std::size_t room_size_ = 0;
  std::string encoded_;  // the text being re-encoded, reused
  int extra_bytes_ = 0;
};

}  // namespace dyelist
