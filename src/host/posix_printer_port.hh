#pragma once
// The real printer ports: a character device (the parallel or USB printer, a serial line) or a
// spooler command that takes the bytes on its standard input.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "console/printer_port.hh"
#include "console/stop_request.hh"

namespace dyelist {

// How long a printer may take to accept one byte before the run ends with "Device timeout".
inline constexpr std::chrono::milliseconds kPrinterTimeLimit{10000};

// The printer when nothing else is set: the first parallel port.
inline constexpr std::string_view kDefaultPrinterDevice = "/dev/lp0";

// The environment setting that chooses the printer.
inline constexpr const char* kPrinterSetting = "DYELIST_PRINTER";

// A port for a setting: "|command" runs /bin/sh -c command and pipes the bytes into it; any
// other text is the path of a character device; an empty setting means kDefaultPrinterDevice.
// `stop` is the run's stop request: it ends a wait for the printer, and once it is asked for, a
// spooler is given only a moment to finish.
std::unique_ptr<PrinterPort> MakePrinterPort(std::string_view setting, const StopRequest& stop,
                                             std::chrono::milliseconds limit = kPrinterTimeLimit);

// The printer that DYELIST_PRINTER chooses.
std::unique_ptr<PrinterPort> MakeConfiguredPrinterPort(const StopRequest& stop);

}  // namespace dyelist
