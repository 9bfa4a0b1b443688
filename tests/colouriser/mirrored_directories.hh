#pragma once
// The directories on which the page and the UTF-8 colour file are compared with the colour
// file they mirror, and the conversion of one into any channel.

#include <functional>
#include <string>
#include <vector>

#include "colouriser/colour_set.hh"
#include "colouriser/directory_transform.hh"
#include "support/directory_generator.hh"
#include "memory_files.hh"
#include "sample_directory.hh"
#include "support/plain_lines.hh"
#include "support/temp_dir.hh"

namespace dyelist::testing {

using sample::Lines;

// A directory with a record of each kind, every kind of separator, tabs, bytes above 127, the
// characters that mean something to HTML, control codes and lines longer than the screen.
inline Lines MixedDirectory() {
  const std::string rule(70, '\xC4');
  return {
      "\xC9\xCD\xCD\xBB preamble \xB0\xB1\xB2\xDB",
      "                 Panterrestria Wildcat! <BBS> & \"Friends\" Directory",
      "Sample edition \x81\x82\x83\x84 caf\x82        Issue 12, May 1993 \xAB\xBB",
      "Sorted\tby\tarea code" + std::string(70, '-'),  // wider than the screen, with tabs
      "",
      "BBS NAME  AND NUMBER                       LOCATION",
      "SYSOP       SPEED                       DISK               NOTES",
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD",
      "\t\xB3 between \xB3",
      "",
      "Ampersand & <Angle> BBS          (555) 555-0101   T\x84VLINGE, ZZ",
      "Sysop: A. Tester                 14400            120MB  Open 24 hours, 2 node",
      "",  // an empty separator
      "Tab\tBBS\t\xE0\xE1\xE2\xE3          (555) 555-0102   OTHERTOWN, ZZ",
      "Sysop: B. <Example>              2400             40MB   Evenings & weekends",
      "    Comment with a bell \x07, a smiley \x01 and a DEL \x7f",
      "    A comment that is far too long for the screen: " + std::string(60, '=') + " end",
      "   -",  // a short separator
      "L&L                              (555) 555-0103   HERE, ZZ",
      "Sysop: C.                        9600             2GB    24h",
      "    One comment",
      std::string(78, '\xFF'),  // fillers
      "80 columns exactly" + std::string(62, '.'),
      std::string(80, '#'),
      "ABCDEFGHI" + std::string(10, '\xFF') + "trailing",  // fillers in columns 10-19 only
      "    " + rule,
      "T2 \xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE",
      "T3",
      "T4",
      "T5",
      "T6",
      "T7",
      "T8 <&>",
      "T9",
      "T10",
      "  Sample board numbers 555 555-0198 data 555 555-0199 voice",
      "T12",
      "T13",
      "  Thank you for reading this sample of the directory!! & more",
      "  End of sample\t\x10\x11",
      "ignored line",
  };
}

// The lines of a file, as the program reads them.
inline Lines LinesOfFile(const std::string& path) {
  return PlainLines(ReadFileBytes(path));
}

inline Lines GeneratedDirectory(std::size_t bytes) {
  Lines lines;
  testing::GenerateDirectory(bytes, [&lines](const std::string& line) { lines.push_back(line); });
  return lines;
}

struct NamedDirectory {
  std::string name;
  Lines lines;
};

inline std::vector<NamedDirectory> MirroredDirectories() {
  return {
      {"the two-listing sample", sample::kSample},
      {"samples/WC.ASC", LinesOfFile(DYELIST_SAMPLE_DIRECTORY)},
      {"a generated directory", GeneratedDirectory(64 * 1024)},
      {"a mixed directory", MixedDirectory()},
  };
}

struct Converted {
  std::optional<TransformResult> result;  // nothing: a DeviceError ended it
  std::int64_t listings = 0;
};

// Converts `source` in the flavour of `mode` into `channel`.
inline Converted Convert(const Lines& source, OutputMode mode, TextChannel& channel) {
  ColourCodes codes;
  SelectSetOf(mode, codes);
  MemorySource in(source);
  Converted converted;
  try {
    converted.result = TransformDirectory(in, channel, codes, converted.listings, [] {});
  } catch (const DeviceError&) {
  }
  return converted;
}

}  // namespace dyelist::testing
