#pragma once
// Every statement number that the error report can show ("... in line 350 of module DYELIST!"),
// with the operation it stands for. A failing operation is reported by the statement that did it;
// the reads, writes and closing of an open file by the statement that opened it.

#include <array>

namespace dyelist::statement {

inline constexpr int kScanSource = 310;    // the conversion's scan of WC.ASC: open, reads, close
inline constexpr int kReopenSource = 340;  // WC.ASC opened again for reading for the conversion
                                           // (batch mode: its source), and its reads
inline constexpr int kColourFile = 350;    // the colour file's creation and writes, and putting it
                                           // in place (batch mode: its output)
inline constexpr int kSync = 1020;         // writing out the disk buffers when files are closed
inline constexpr int kPrinter = 1210;      // any byte to the printer, and its closing
inline constexpr int kOrderFile = 3510;    // INCLUDE.FRM's creation and writes

// All of them, for the tests that keep them apart.
inline constexpr std::array kAll = {kScanSource, kReopenSource, kColourFile,
                                    kSync,       kPrinter,      kOrderFile};

}  // namespace dyelist::statement
