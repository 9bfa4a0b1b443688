#pragma once
// Reads an HTML page of the directory back as a browser would show it: its title and the rows
// of its <pre> as cells of code page 437 glyphs and PC colours. It is strict: anything the page
// writer must never write (an unclosed or stray tag, a nested run, a bare '&', '<' or '>', a
// character without a glyph in code page 437, a script or an outside resource) is an error.

#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "colouriser/ansi_terminal.hh"
#include "console/cp437.hh"
#include "console/utf8.hh"
#include "shown_rows.hh"

namespace dyelist::testing {

struct ReadPage {
  std::string error;  // empty when the page is sound
  std::string title;  // as UTF-8, entities decoded
  Rows rows;
};

namespace page_reader {

inline std::optional<char> Entity(std::string_view text, std::size_t& i) {
  for (const auto& [name, c] : {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}}) {
    if (text.substr(i).starts_with(name)) {
      i += std::string_view(name).size();
      return c;
    }
  }
  return std::nullopt;
}

// Every element is closed in order, void elements aside.
inline std::string CheckTags(std::string_view page) {
  const std::regex tag(R"(^<(/?)([a-zA-Z!][a-zA-Z0-9]*)[^<>]*>)");
  std::vector<std::string> open;
  for (std::size_t at = page.find('<'); at != std::string_view::npos; at = page.find('<', at + 1)) {
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_search(page.begin() + static_cast<long>(at), page.end(), m, tag)) {
      return "a '<' that starts no tag at byte " + std::to_string(at);
    }
    std::string name = m[2];
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "!doctype" || name == "meta") continue;
    if (m[1].length() == 0) {
      open.push_back(name);
    } else if (open.empty() || open.back() != name) {
      return "a stray </" + name + "> at byte " + std::to_string(at);
    } else {
      open.pop_back();
    }
  }
  if (!open.empty()) return "<" + open.back() + "> is never closed";
  return "";
}

}  // namespace page_reader

inline ReadPage ReadHtmlPage(std::string_view page) {
  using page_reader::Entity;
  ReadPage read;
  const auto fail = [&read](std::string error) {
    read.error = std::move(error);
    return read;
  };
  if (!page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n")) return fail("no HTML5 start");
  const std::size_t charset = page.find("<meta charset=\"utf-8\">");
  if (charset == std::string_view::npos || charset > 1000) return fail("no early charset");
  if (page.find("<meta name=\"viewport\" content=\"width=device-width") == std::string_view::npos) {
    return fail("no viewport");
  }
  for (std::string_view outside : {"<script", "src=", "href=", "url(", "@import", "<link"}) {
    if (page.find(outside) != std::string_view::npos) return fail(std::string(outside) + " found");
  }
  if (std::string error = page_reader::CheckTags(page); !error.empty()) return fail(error);
  const auto once = [&page](std::string_view tag) {
    const std::size_t first = page.find(tag);
    return first != std::string_view::npos && page.find(tag, first + 1) == std::string_view::npos;
  };
  for (std::string_view tag : {"<title>", "<style>", "<pre>", "<body>"}) {
    if (!once(tag)) return fail(std::string(tag) + " is not there once");
  }
  if (!page.ends_with("</pre>\n</body>\n</html>\n")) return fail("an unfinished end");

  const std::size_t title_start = page.find("<title>") + 7;
  const std::string_view title = page.substr(title_start, page.find("</title>") - title_start);
  for (std::size_t i = 0; i < title.size();) {
    if (title[i] == '<' || title[i] == '>') return fail("a bare '<' or '>' in the title");
    if (title[i] == '&') {
      const std::optional<char> c = Entity(title, i);
      if (!c) return fail("a bare '&' in the title");
      read.title += *c;
    } else {
      read.title += title[i++];
    }
  }
  if (read.title.empty()) return fail("an empty title");

  const std::size_t pre_start = page.find("<pre>") + 5;
  std::string_view text = page.substr(pre_start, page.find("</pre>") - pre_start);
  // A browser drops one line end right after <pre>.
  if (text.starts_with('\n')) text.remove_prefix(1);
  const std::regex run_tag(R"(^<span class="c([0-9]|1[0-5])(?: b([1-7]))?">)");
  AnsiCell pen;
  bool in_run = false;
  Row row;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '<') {
      if (text.substr(i).starts_with("</span>")) {
        if (!in_run) return fail("a </span> without its run");
        in_run = false;
        pen = AnsiCell{};
        i += 7;
        continue;
      }
      std::match_results<std::string_view::const_iterator> m;
      if (!std::regex_search(text.begin() + static_cast<long>(i), text.end(), m, run_tag)) {
        return fail("a tag that is no run in the <pre>");
      }
      if (in_run) return fail("a run inside a run");
      in_run = true;
      pen.foreground = static_cast<std::uint8_t>(std::stoi(m[1]));
      pen.background = static_cast<std::uint8_t>(m[2].matched ? std::stoi(m[2]) : 0);
      i += static_cast<std::size_t>(m.length(0));
      continue;
    }
    if (c == '\n') {
      read.rows.push_back(std::move(row));
      row.clear();
      ++i;
      continue;
    }
    char32_t glyph = 0;
    if (c == '&') {
      const std::optional<char> decoded = Entity(text, i);
      if (!decoded) return fail("a bare '&' in the <pre>");
      glyph = static_cast<unsigned char>(*decoded);
    } else if (c == '>') {
      return fail("a bare '>' in the <pre>");
    } else {
      const Utf8Char decoded = DecodeUtf8(text.substr(i));
      if (decoded.status != Utf8Char::Status::kChar) return fail("not UTF-8 in the <pre>");
      glyph = decoded.cp;
      i += decoded.length;
    }
    if (glyph < 0x20 || glyph == 0x7F) return fail("a control character in the <pre>");
    const std::optional<std::uint8_t> code = UnicodeToCp437(glyph);
    if (!code) return fail("a character that code page 437 lacks in the <pre>");
    AnsiCell cell = pen;
    cell.code = *code;
    row.push_back(cell);
  }
  if (in_run) return fail("a run open at </pre>");
  // A line end at the very end of a <pre> starts no row that shows.
  if (!row.empty()) read.rows.push_back(std::move(row));
  return read;
}

}  // namespace dyelist::testing
