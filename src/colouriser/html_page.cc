#include "colouriser/html_page.hh"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "colouriser/directory_transform.hh"
#include "console/cp437.hh"
#include "console/glyphs.hh"
#include "console/palette.hh"
#include "console/utf8.hh"

namespace dyelist {
namespace {

// The title line comes right after the header line; past the first screen there is none.
constexpr std::size_t kRowsSearchedForTitle = 25;

// What each code page 437 byte is in the page: its glyph as UTF-8, the three characters that
// mean something to HTML escaped, and whether it shows nothing on black.
struct GlyphHtml {
  std::array<char, 7> bytes;
  std::uint8_t size;
  bool blank;
};

bool IsBlank(std::uint8_t code) {
  return Cp437ToUnicode(code) == U' ' || code == glyph::kBlank;
}

// The tables are made when a page is first written, not in every run of the program.
const std::array<GlyphHtml, 256>& GlyphHtmlTable() {
  static const std::array<GlyphHtml, 256> kTable = [] {
    std::array<GlyphHtml, 256> table{};
    for (int code = 0; code < 256; ++code) {
      const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
      std::string text;
      if (glyph == U'&') {
        text = "&amp;";
      } else if (glyph == U'<') {
        text = "&lt;";
      } else if (glyph == U'>') {
        text = "&gt;";
      } else {
        AppendUtf8(text, glyph);
      }
      GlyphHtml& entry = table[static_cast<std::size_t>(code)];
      std::copy(text.begin(), text.end(), entry.bytes.begin());
      entry.size = static_cast<std::uint8_t>(text.size());
      entry.blank = IsBlank(static_cast<std::uint8_t>(code));
    }
    return table;
  }();
  return kTable;
}

// The start tag of a run in each foreground 0-15 on each background 0-7.
const std::array<std::string, 128>& RunStartTags() {
  static const std::array<std::string, 128> kTags = [] {
    std::array<std::string, 128> tags;
    for (std::size_t i = 0; i < tags.size(); ++i) {
      const std::size_t foreground = i % 16;
      const std::size_t background = i / 16;
      tags[i] = "<span class=\"c" + std::to_string(foreground) +
                (background != 0 ? " b" + std::to_string(background) : "") + "\">";
    }
    return tags;
  }();
  return kTags;
}

// The row's text, escaped for the page, when the row is the title line.
std::optional<std::string> TitleOf(std::span<const AnsiCell> cells) {
  std::string codes;
  for (const AnsiCell& cell : cells) codes.push_back(static_cast<char>(cell.code));
  if (!HoldsTitleKey(codes)) return std::nullopt;
  std::size_t first = 0;
  std::size_t end = cells.size();
  while (IsBlank(cells[first].code)) ++first;  // the key stops it
  while (IsBlank(cells[end - 1].code)) --end;
  std::string title;
  for (std::size_t i = first; i < end; ++i) {
    const GlyphHtml& glyph = GlyphHtmlTable()[cells[i].code];
    title.append(glyph.bytes.data(), glyph.size);
  }
  return title;
}

std::string Hex(const Rgb& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.r, colour.g, colour.b);
  return text;
}

// The page's one style: the PC's light grey on black in a monospace font that has the
// box-drawing characters, eighty columns across a desktop, shrunk for a narrower window but never
// below a readable 12px (a phone scrolls the rows sideways instead), and the palette's classes.
std::string Style() {
  std::string style =
      "html,body{margin:0;background:#000000}\n"
      "body{padding:8px;color:" +
      Hex(kVgaPalette[7]) +
      ";-webkit-text-size-adjust:100%;text-size-adjust:100%}\n"
      "pre{margin:0;overflow-x:auto;line-height:normal;"
      "font-size:clamp(12px,calc((100vw - 16px) / 48.5),16px);"
      "font-family:\"DejaVu Sans Mono\",Menlo,Consolas,\"Cascadia Mono\",\"Noto Sans Mono\","
      "\"Liberation Mono\",\"Lucida Console\",monospace}\n";
  for (std::size_t n = 0; n < kVgaPalette.size(); ++n) {
    style += ".c" + std::to_string(n) + "{color:" + Hex(kVgaPalette[n]) + "}";
    style += n % 4 == 3 ? "\n" : "";
  }
  for (std::size_t n = 1; n < 8; ++n) {
    style += ".b" + std::to_string(n) + "{background:" + Hex(kVgaPalette[n]) + "}";
  }
  return style + "\n";
}

}  // namespace

HtmlPageChannel::HtmlPageChannel(TextChannel& page) : page_(page) {}

void HtmlPageChannel::Write(std::string_view text) {
  if (!finished_) terminal_.Feed(text);
}

void HtmlPageChannel::LineEnd() {
  Write("\r\n");
}

void HtmlPageChannel::OpenRun(const AnsiCell& cell) {
  html_ +=
      RunStartTags()[static_cast<std::size_t>(cell.background & 7) * 16 + (cell.foreground & 15u)];
  open_foreground_ = cell.foreground;
  open_background_ = cell.background;
}

void HtmlPageChannel::CloseRun() {
  if (open_foreground_ < 0) return;
  html_ += "</span>";
  open_foreground_ = -1;
  open_background_ = 0;
}

void HtmlPageChannel::Row(std::span<const AnsiCell> cells) {
  html_.clear();
  for (const AnsiCell& cell : cells) {
    const GlyphHtml& glyph = GlyphHtmlTable()[cell.code];
    if (!glyph.blank || cell.background != 0) {
      if (cell.foreground != open_foreground_ || cell.background != open_background_) {
        CloseRun();
        OpenRun(cell);
      }
    } else if (open_background_ != 0) {
      CloseRun();  // a blank on black shows no colour, but the open run's background
    }
    html_.append(glyph.bytes.data(), glyph.size);
  }
  html_ += '\n';
  if (started_) {
    page_.Put(html_);
    return;
  }
  early_.push_back(html_);
  if (const std::optional<std::string> title = TitleOf(cells)) {
    StartPage(*title);
  } else if (early_.size() == kRowsSearchedForTitle) {
    StartPage(kFallbackTitle);
  }
}

void HtmlPageChannel::StartPage(std::string_view title) {
  started_ = true;
  page_.Put(
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>" +
      std::string(title) +
      "</title>\n"
      "<style>\n" +
      Style() +
      "</style>\n"
      "</head>\n"
      "<body>\n"
      // The parser drops a line end right after <pre>: this one, not the first row's.
      "<pre>\n");
  for (const std::string& row : early_) page_.Put(row);
  early_.clear();
  early_.shrink_to_fit();
}

void HtmlPageChannel::Finish() {
  if (finished_) return;
  terminal_.Finish();
  if (!started_) StartPage(kFallbackTitle);
  finished_ = true;
  html_.clear();
  CloseRun();
  html_ += "</pre>\n</body>\n</html>\n";
  page_.Put(html_);
}

}  // namespace dyelist
