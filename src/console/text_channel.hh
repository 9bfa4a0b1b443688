#pragma once
// An output destination with a running column: the screen, the printer and each output file.

#include <cstddef>
#include <string_view>

namespace dyelist {

class TextChannel {
 public:
  virtual ~TextChannel() = default;

  // Writes `text` without a line end, after the room check: when the text is longer than the
  // room left on the line and the running column is not 1, a line end comes first. The check is
  // made once for the whole text. Channels without a line width never break a line.
  void Put(std::string_view text) {
    const int width = LineWidth();
    if (width > 0 && !text.empty() && Column() != 1) {
      const int room = width - Column() + 1;
      if (static_cast<long>(text.size()) > room) LineEnd();
    }
    Write(text);
  }

  // `Put(text)` and then a line end.
  void PutLine(std::string_view text) {
    Put(text);
    LineEnd();
  }

  // Writes spaces up to column n (modulo the line width, if any), after a line end when the
  // running column is already past it. Values below 1 count as 1.
  void TabTo(int n);

  // The running column, 1 at the start of a line.
  virtual int Column() const = 0;

  // The line width, or 0 for a channel that has none.
  virtual int LineWidth() const = 0;

  // For a line built in place: room for `size` bytes and a line end in the channel's own buffer,
  // or nullptr when the channel has none to offer (then the caller builds the line elsewhere and
  // uses PutLine). Only a channel without a line width offers room, since the room check comes
  // before the text. Until something is written, every offer is of the same place, so a caller
  // may ask again for more room for what it has built there.
  virtual char* LineRoom(std::size_t /*size*/) { return nullptr; }

  // Writes the first `size` bytes built at the room last offered, and a line end, as PutLine
  // would: a block the line fills goes out, and a stop request is acted on before the line,
  // never inside it.
  virtual void PutLineInRoom(std::size_t /*size*/) {}

  // The same without the line end, as Put would write it.
  virtual void PutTextInRoom(std::size_t /*size*/) {}

  // Nobody asks this channel for its running column from now on (a web page's text has no
  // columns): a channel that counts it as its bytes go may stop, and its Column() is then 0.
  virtual void DropColumn() {}

 protected:
  // Writes the bytes of `text` as they are, without the room check.
  virtual void Write(std::string_view text) = 0;
  virtual void LineEnd() = 0;
};

}  // namespace dyelist
