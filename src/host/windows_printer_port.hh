#pragma once
// The printer ports of a Windows host, chosen by DYELIST_PRINTER as on Linux where the meanings
// carry over:
//
//   unset or empty            LPT1
//   |command                  cmd /c command, the bytes on its standard input; its output and
//                             errors go to NUL, off the screen, and the whole tree it starts is
//                             ended if it outlives the time limit
//   LPT1, COM1, \\.\..., \\server\printer
//                             a device (a port, a printer share), written directly
//   a name with a folder or a drive (.\letter.prn, C:\letters\may.prn)
//                             a file, written anew
//   any other name            a printer that Windows' spooler knows ("HP LaserJet"), printed
//                             as raw bytes (datatype RAW), as they would reach LPT1
//
// A device or file that takes no byte within the limit ends the run with "Device timeout".

#include <chrono>
#include <memory>
#include <string_view>

#include "console/printer_port.hh"
#include "host/windows_stop.hh"

namespace dyelist {

inline constexpr std::chrono::milliseconds kPrinterTimeLimit{10000};
inline constexpr std::string_view kDefaultPrinterDevice = "LPT1";
inline constexpr const wchar_t* kPrinterSetting = L"DYELIST_PRINTER";

// A port for a setting (UTF-8). Its waits also wait on `stop`, which ends them.
std::unique_ptr<PrinterPort> MakePrinterPort(std::string_view setting, const StopRequest& stop,
                                             std::chrono::milliseconds limit = kPrinterTimeLimit);

// The printer that DYELIST_PRINTER chooses.
std::unique_ptr<PrinterPort> MakeConfiguredPrinterPort(const StopRequest& stop);

}  // namespace dyelist
