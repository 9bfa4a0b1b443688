#include "colouriser/utf8_channel.hh"

#include "console/cp437.hh"

namespace dyelist {

int Utf8Channel::Column() const {
  return file_.Column() - extra_bytes_;
}

void Utf8Channel::Write(std::string_view text) {
  // The file counts each byte of a glyph; the line has one character more. Only what follows the
  // last CR of the text is on the line the column counts.
  const std::size_t last_cr = text.rfind('\r');
  const std::size_t line_from = last_cr == std::string_view::npos ? 0 : last_cr + 1;
  encoded_.clear();
  AppendCp437AsUtf8(encoded_, text.substr(0, line_from));
  const std::size_t line_start = encoded_.size();
  AppendCp437AsUtf8(encoded_, text.substr(line_from));
  if (last_cr != std::string_view::npos) extra_bytes_ = 0;
  extra_bytes_ += static_cast<int>(encoded_.size() - line_start - (text.size() - line_from));
  file_.Put(encoded_);
}

void Utf8Channel::LineEnd() {
  file_.PutLine("");
  extra_bytes_ = 0;
}

}  // namespace dyelist
