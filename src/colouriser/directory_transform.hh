#pragma once
// The line-by-line transformation of the directory text into a colour file.
//
// The directory has a fixed layout: a preamble, a title line found by its key, seven header
// lines, an opening separator, the listing records and a fifteen-line trailer. Each position has
// its own rule that cuts the line at fixed columns and inserts colour codes between the pieces.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "colouriser/colour_set.hh"
#include "console/input_file.hh"
#include "console/text_channel.hh"

namespace dyelist {

// The title line's key and the column it starts in.
inline constexpr std::string_view kTitleKey = "Panterrestria";
inline constexpr std::size_t kTitleKeyColumn = 18;

// True when columns 18-30 of `line` hold the key, exactly: the title line.
bool HoldsTitleKey(std::string_view line);

enum class TransformResult {
  kCompleted,    // the credit line has been written; nothing after the trailer was read
  kNoTitleLine,  // the source ended during the key search; only the header line was written
};

// Reads `source` from its start and writes the colour file to `colour_file` in the flavour of
// `codes`, adding the number of listing records to `listing_count`. `progress_step` is called
// right after each line read before the trailer (the trailer marker included), before the line
// is tested or written; an empty `progress_step` is none. Neither file is closed. A read past the
// end of the source ends the run through the InputFile's error; what was written before stays
// written.
TransformResult TransformDirectory(InputFile& source, TextChannel& colour_file,
                                   const ColourCodes& codes, std::int64_t& listing_count,
                                   const std::function<void()>& progress_step);

}  // namespace dyelist
