#pragma once
// The directory as a web page: a text channel that takes the bytes of an ANSI colour file and
// writes one self-contained HTML5 page of what a PC ANSI terminal shows for them.
//
// The page is UTF-8, with the terminal's rows in one <pre>: each run of glyphs in one colour is a
// <span class="cN"> (N the PC colour number, "bN" added for a background other than black),
// spaces on black stand outside any run, and the style in the page's head gives the classes the
// VGA palette. Its title is the directory's title line ("Panterrestria" in columns 18-30),
// found among the rows of the first screen. It is written in whole rows to the channel under it, so
// that the blocks, the stop requests and the failures are that channel's.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "colouriser/ansi_terminal.hh"
#include "console/output_file.hh"
#include "console/text_channel.hh"

namespace dyelist {

class HtmlPageChannel final : public TextChannel, private AnsiRowSink {
 public:
  // The title when no row of the first screen is the title line.
  static constexpr std::string_view kFallbackTitle = "BBS directory";

  explicit HtmlPageChannel(TextChannel& page);

  // Ends the page: the row being written, the open run and the closing tags. Nothing is taken
  // after it.
  void Finish();

  int Column() const override { return terminal_.Column(); }
  int LineWidth() const override { return 0; }  // the terminal wraps at 80 columns itself

  // A line of the colour file is built in the page's own buffer, and its row made from it
  // there.
  char* LineRoom(std::size_t size) override;
  void PutLineInRoom(std::size_t size) override;

  // Most lines of the colour file are taken as the pieces of the source line and the colour
  // changes between them, and their rows made straight from those (see line_pieces.hh), into
  // the block of a page that is a file.
  std::uint32_t FixedTextMeaning(std::string_view fixed) const {
    return AnsiTerminal::ColourChangeOf(fixed);
  }
  bool PutLinePieces(std::span<const LinePiece> pieces);

 protected:
  void Write(std::string_view text) override;
  void LineEnd() override;

 private:
  void Row(const AnsiRow& row) override;
  // Builds the markup of a row at `out`, which has room for it at its longest; returns its end.
  char* BuildRow(const AnsiRow& row, char* out);
  // Ends the open run, if any, at `out`; returns the end.
  char* CloseRun(char* out);
  // PutLinePieces' work, in the block's room at `room`: each piece in one pass, or with
  // kStretches, the pieces that cannot be so as their stretches.
  template <bool kStretches>
  bool PutPiecesInRoom(std::span<const LinePiece> pieces, char* room);
  bool PutLinePiecesAsStretches(std::span<const LinePiece> pieces, char* room);
  // Writes the head with `title` (UTF-8, escaped for the page) and the rows held back for it.
  void StartPage(std::string_view title);

  TextChannel& page_;
  // The page when it is a file, from its start to its end: its block is offered without a call
  // through the channel, for the lines taken as their pieces. Null: lines go as text.
  OutputFile* pieces_file_ = nullptr;
  AnsiTerminal terminal_{*this};
  std::string html_;  // a row made where the page offers no room, with room for the longest
  // The longest line of the colour file built in the page's own buffer; a longer one is
  // built elsewhere and written to the page.
  static constexpr std::size_t kMostLine = 4096;
  std::string line_;  // the line being built, with the bytes after it that may be read
  std::vector<std::string> early_;  // rows held back until the title is known
  bool started_ = false;
  bool finished_ = false;
  int open_run_ = -1;  // the colours of the open run, foreground + 256 * background; -1: none
};

}  // namespace dyelist
