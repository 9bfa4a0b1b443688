#!/usr/bin/env bash
# Installs what the Windows cross build and its tests under Wine need (about 1 GiB), but only the
# missing packages, so repeated calls cost nothing once the machine is set up.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  wine64 zip
  # GoogleTest is built from Debian's source for the cross build
  googletest cmake ninja-build make
)

"$(dirname "$0")/install-missing-packages.sh" "${packages[@]}"
