#!/usr/bin/env bash
# The Windows build's check, as CI runs it: installs the cross compiler and Wine, builds the
# windows-cross preset, runs its unit tests under Wine in a fresh Wine prefix of its own,
# compares every batch form of the sample with the Linux build's, byte for byte, and runs the
# full-screen program in Wine's console beside the Linux build. The Wine server it starts is
# stopped on every way out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/install-windows-deps.sh

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-4}
# Wine's own messages off; a UTF-8 locale, without which names outside ASCII fail.
export WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/dyelist-wine-XXXXXX")
export WINEPREFIX
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export DYELIST_WINE=$wine

finish() {
  "$wineserver" -k >/dev/null 2>&1 || true
  # The server's socket folder goes with the prefix; wait for it to let go of the files.
  "$wineserver" -w >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "Wine prefix: $WINEPREFIX"
"$wine" wineboot -i >/dev/null 2>&1
# No sound driver: a machine without a sound card has none to offer, and Wine's ALSA driver
# would print its complaints over the console's screen.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >/dev/null 2>&1
# A server that stays: without it every test program starts one of its own, seconds each.
"$wineserver" -p </dev/null >/dev/null 2>&1 &

cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross
ctest --preset windows-cross

# The Linux build to compare with.
cmake --preset default >/dev/null
cmake --build --preset default --target dyelist e2e_windows_console_tests
scripts/compare-windows-batch.sh build/default/src/dyelist build/windows-cross/src/dyelist.exe

# The full-screen program in Wine's console on a pseudo-terminal, screen for screen against
# the Linux build.
DYELIST_WINDOWS_EXE=$(realpath build/windows-cross/src/dyelist.exe) \
  DYELIST_WINDOWS_PROBE=$(realpath build/windows-cross/tests/host/windows_console_probe.exe) \
  build/default/tests/e2e/e2e_windows_console_tests
