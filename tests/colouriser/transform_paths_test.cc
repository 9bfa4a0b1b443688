// A conversion from a disk file to a disk file reads each line where it lies in the source's
// block and builds each output line straight into the colour file's block; the UTF-8 colour file
// is re-encoded there, and the page's rows are built there. Each must write exactly what the
// plain path writes: the lines split one byte at a time by the reading rules, and every output
// line handed to a plain channel.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "colouriser/directory_transform.hh"
#include "colouriser/html_page.hh"
#include "colouriser/utf8_channel.hh"
#include "console/files.hh"
#include "memory_files.hh"
#include "mirrored_directories.hh"
#include "sample_directory.hh"
#include "support/directory_generator.hh"
#include "support/fake_files.hh"
#include "support/plain_lines.hh"

namespace dyelist {
namespace {

using testing::MemoryChannel;
using testing::MemorySource;

struct Outcome {
  std::optional<TransformResult> result;  // nothing: the run ended with `error`
  std::string error;
  std::int64_t listings = 0;
  int steps = 0;
  std::string bytes;
  std::vector<std::size_t> write_sizes;

  friend bool operator==(const Outcome& a, const Outcome& b) {
    return a.result == b.result && a.error == b.error && a.listings == b.listings &&
           a.steps == b.steps && a.bytes == b.bytes;
  }
};

// What is written: the colour file, the same in UTF-8, or the web page.
enum class Form { kColourFile, kUtf8, kPage };

TransformResult Convert(Form form, InputFile& in, TextChannel& out, const ColourCodes& codes,
                        Outcome& run) {
  const auto step = [&run] { ++run.steps; };
  if (form == Form::kUtf8) {
    Utf8Channel utf8(out);
    return TransformDirectory(in, utf8, codes, run.listings, step);
  }
  if (form == Form::kPage) {
    HtmlPageChannel page(out);
    const TransformResult result = TransformDirectory(in, page, codes, run.listings, step);
    page.Finish();
    return result;
  }
  return TransformDirectory(in, out, codes, run.listings, step);
}

Outcome ThroughFiles(const std::string& source, const ColourCodes& codes,
                     Form form = Form::kColourFile) {
  testing::FileTableRig rig;
  rig.dir.Write("WC.ASC", source);
  Outcome run;
  try {
    InputFile& in = rig.table.OpenForInput("WC.ASC", 1);
    TextChannel& out = rig.table.OpenForOutput("OUT.ANS", 2);
    run.result = Convert(form, in, out, codes, run);
  } catch (const DeviceError& error) {
    run.error = error.Message();
  }
  rig.table.CloseAllFiles();
  run.bytes = rig.dir.Read("OUT.ANS");
  run.write_sizes = rig.fs.write_sizes;
  return run;
}

Outcome ThroughPlainPath(const std::string& source, const ColourCodes& codes,
                         Form form = Form::kColourFile) {
  MemorySource in(testing::PlainLines(source));
  MemoryChannel out;
  Outcome run;
  try {
    run.result = Convert(form, in, out, codes, run);
  } catch (const DeviceError& error) {
    run.error = error.Message();
  }
  run.bytes = out.bytes;
  return run;
}

// Every Wildcat! code with 96 bytes in front of it: far longer than any built-in code.
ColourCodes LongCodes() {
  ColourCodes codes;
  SelectWildcatSet(codes);
  for (std::string* code :
       {&codes.colour_set.bright_white, &codes.colour_set.yellow, &codes.colour_set.magenta,
        &codes.colour_set.cyan, &codes.colour_set.dark_cyan, &codes.colour_set.red,
        &codes.colour_set.blue, &codes.colour_set.green, &codes.colour_set.normal}) {
    code->insert(0, std::string(96, '~'));
  }
  return codes;
}

// ANSI codes that are several sequences, or sequences that reset, keep or clear what others set:
// the page reads each rule's codes once, and must read them as a terminal reads them in the file.
ColourCodes SeveralSequences() {
  ColourCodes codes;
  SelectAnsiSet(codes);
  ColourSet& set = codes.colour_set;
  set.bright_white = "\x1b[0;1;37m";
  set.yellow = "\x1b[1m\x1b[33;44m";
  set.magenta = "\x1b[m\x1b[35m";
  set.cyan = "\x1b[;36;40;1m";
  set.dark_cyan = "\x1b[22;36m\x1b[0m\x1b[36m";
  set.red = "\x1b[31;41m\x1b[1;49m";
  set.blue = "\x1b[99999;34m";
  set.green = "";
  set.normal = "\x1b[0m\x1b[1;32m\x1b[0m";
  return codes;
}

std::vector<std::pair<const char*, ColourCodes>> CodeSets() {
  ColourCodes ansi, wildcat;
  SelectAnsiSet(ansi);
  SelectWildcatSet(wildcat);
  return {{"ANSI", ansi},
          {"Wildcat!", wildcat},
          {"100-byte codes", LongCodes()},
          {"several sequences", SeveralSequences()}};
}

// A generated directory with odd lines put in now and then: longer than a block or two, holding
// NUL or LF, ending in a CR alone, bytes from 128 up (as many as a line's re-encoding may need
// more room than a block has), bytes a terminal or a page takes apart; sometimes the source
// stops short.
std::string OddGeneratedDirectory(unsigned seed) {
  std::mt19937 random(seed);  // 32-bit draws
  std::string bytes;
  // A line of `size` bytes drawn from `alphabet`.
  const auto drawn = [&random](std::size_t size, std::string_view alphabet) {
    std::string line;
    for (std::size_t i = 0; i < size; ++i) line += alphabet[random() % alphabet.size()];
    return line;
  };
  testing::GenerateDirectory(
      2000 + random() % 20000,
      [&](const std::string& line) {
        const auto odd = random() % 40;
        if (odd == 0) {
          bytes += std::string(500 + random() % 2500, static_cast<char>('a' + random() % 26));
        } else if (odd == 4) {
          bytes += drawn(1 + random() % (random() % 2 == 0 ? 200 : 3000),
                         "\x80\xC4\xDB\xFF"
                         "ab");
        } else if (odd == 5) {
          bytes += drawn(random() % 300, "\x1b[1;37m\x1b[44m\x1b[2J\t\b\a&<>\x7f\xff\x01 abcdefgh");
        } else if (odd == 1) {
          bytes += line.substr(0, line.size() / 2) + '\0' + line.substr(line.size() / 2);
        } else if (odd == 2) {
          bytes += line + "\n";
        } else {
          bytes += line;
        }
        bytes += odd == 3 ? "\r" : "\r\n";
      },
      0, seed);
  if (random() % 5 == 0) bytes.resize(random() % bytes.size());
  return bytes;
}

TEST(TransformPaths, DiskToDiskWritesWhatThePlainPathWrites) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const std::string source = OddGeneratedDirectory(seed);
    for (const auto& [name, codes] : CodeSets()) {
      const Outcome files = ThroughFiles(source, codes);
      const Outcome plain = ThroughPlainPath(source, codes);
      ASSERT_EQ(files, plain) << name << ", seed " << seed << ": " << files.error << " / "
                              << plain.error << ", " << files.bytes.size() << " / "
                              << plain.bytes.size() << " bytes";
      // Whole blocks, and the rest in the last write.
      ASSERT_FALSE(files.write_sizes.empty()) << name << ", seed " << seed;
      for (std::size_t i = 0; i + 1 < files.write_sizes.size(); ++i) {
        ASSERT_EQ(files.write_sizes[i], 512U) << name << ", seed " << seed << ", write " << i;
      }
      EXPECT_EQ(files.write_sizes.back(), (files.bytes.size() - 1) % 512 + 1);
    }
  }
}

TEST(TransformPaths, Utf8FileAndPageInTheBlockWriteWhatThePlainPathWrites) {
  std::vector<std::string> sources;
  for (unsigned seed = 101; seed <= 120; ++seed) sources.push_back(OddGeneratedDirectory(seed));
  // Lines of 80 columns and more, tabs that end on column 80, bells, fillers, HTML's characters.
  for (const auto& directory : testing::MirroredDirectories()) {
    std::string source;
    for (const std::string& line : directory.lines) source += line + "\r\n";
    sources.push_back(source);
  }
  // Lines put in for a comment or a record's first line. Tabs where a row ends: on a full row,
  // on its last column, and tabs past it; cells one past the row made by tabs; a bell, which
  // takes no column, before a tab and as a full row's last byte; a row's end sixteen bytes after a
  // glyph from the table; a field in a colour of its own that starts on a new row.
  const std::vector<std::pair<std::string, std::string>> put_in = {
      {"    One comment", std::string(80, 'x') + "\tafter"},
      {"    One comment", std::string(79, 'y') + "\tafter"},
      {"    One comment", std::string(12, '\t') + "z"},
      {"    One comment", "\a" + std::string(80, 'w') + "\a\a\t"},
      {"    One comment", std::string(80, 'v') + "\a"},
      {"    One comment", std::string(10, '\t') + "z"},
      {"    One comment", "ab\acd\tcomment"},
      {"    One comment", std::string(64, 'x') + "&" + std::string(30, 'y')},
      {"L&L                              (555) 555-0103   HERE, ZZ",
       std::string(9, '\t') + "12345678" + std::string(16, '\a') + "(555) 555-0103   HERE"},
  };
  for (const auto& [line_out, line_in] : put_in) {
    std::string source;
    for (const std::string& line : testing::MixedDirectory()) {
      source += (line == line_out ? line_in : line) + "\r\n";
    }
    sources.push_back(source);
  }
  for (std::size_t seed = 0; seed < sources.size(); ++seed) {
    const std::string& source = sources[seed];
    for (const auto& [name, codes] : CodeSets()) {
      for (const Form form : {Form::kUtf8, Form::kPage}) {
        const char* form_name = form == Form::kUtf8 ? "UTF-8" : "page";
        const Outcome files = ThroughFiles(source, codes, form);
        const Outcome plain = ThroughPlainPath(source, codes, form);
        ASSERT_EQ(files, plain) << form_name << ", " << name << ", seed " << seed << ": "
                                << files.error << " / " << plain.error << ", " << files.bytes.size()
                                << " / " << plain.bytes.size() << " bytes";
        ASSERT_FALSE(files.write_sizes.empty()) << form_name << ", " << name << ", seed " << seed;
        for (std::size_t i = 0; i + 1 < files.write_sizes.size(); ++i) {
          ASSERT_EQ(files.write_sizes[i], 512U)
              << form_name << ", " << name << ", seed " << seed << ", write " << i;
        }
        EXPECT_EQ(files.write_sizes.back(), (files.bytes.size() - 1) % 512 + 1);
      }
    }
  }
}

// `colour_file` with each Wildcat! code lengthened as LongCodes() does.
std::string Lengthened(const std::string& colour_file) {
  std::string longer;
  for (std::size_t i = 0; i < colour_file.size(); ++i) {
    if (colour_file.compare(i, 2, "@0") == 0 && i + 3 < colour_file.size() &&
        colour_file[i + 3] == '@') {
      longer += std::string(96, '~');
    }
    longer += colour_file[i];
  }
  return longer;
}

TEST(TransformPaths, ColourCodesOfAnyLength) {
  // The room for a line comes from the colour set in use: with codes longer than a line, the
  // colour file is the one the set's own codes make, each code lengthened. Short lines with many
  // codes (the shortest title, two-character header lines, the credit) need the most room.
  std::string sample;
  for (const std::string& line : testing::sample::kSample) sample += line + "\r\n";
  std::string short_lines = "P\r\n                 Panterrestria\r\n";
  for (int h = 1; h <= 7; ++h) short_lines += "H" + std::to_string(h) + "\r\n";
  short_lines += "\r\nN\r\nS\r\n\r\n    " + std::string(5, '\xC4') + "\r\n";
  for (int t = 2; t <= 15; ++t) short_lines += "T\r\n";
  ColourCodes wildcat;
  SelectWildcatSet(wildcat);
  for (const std::string& source : {sample, short_lines}) {
    const Outcome own_codes = ThroughPlainPath(source, wildcat);
    ASSERT_EQ(own_codes.result, TransformResult::kCompleted) << own_codes.error;
    const std::string expected = Lengthened(own_codes.bytes);
    EXPECT_EQ(ThroughPlainPath(source, LongCodes()).bytes, expected);
    EXPECT_EQ(ThroughFiles(source, LongCodes()).bytes, expected);
  }
}

}  // namespace
}  // namespace dyelist
