// The printer ports of a Windows host (see windows_printer_port.hh).
