// Not a test by itself: shows blinking cells in the Windows console for a while, then none, for
// the end-to-end test that watches the console's terminal under Wine (blink has no screen of the
// program's own to show it).

#include <windows.h>

#include "console/screen.hh"
#include "host/windows_console.hh"
#include "host/windows_stop.hh"

int wmain() {
  dyelist::ConsoleStop stop;
  dyelist::WindowsConsole console(stop, nullptr);
  dyelist::Screen screen;
  screen.SetColour(7, 0);
  screen.ClearScreen();
  screen.MoveCursor(5, 10);
  screen.SetColour(30, 1);  // blinking yellow on blue
  screen.Write("BLINKING");
  screen.SetColour(15, 1);
  screen.Write(" steady");
  console.Present(screen, true);
  Sleep(1600);
  screen.MoveCursor(5, 10);
  screen.SetColour(14, 1);
  screen.Write("STOPPED ");
  console.Present(screen, true);
  Sleep(1200);
  return 0;
}
