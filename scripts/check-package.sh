#!/usr/bin/env bash
# Builds the Debian package, installs it with apt as a user would, runs the installed program and
# reads its manual page, then removes it again. Needs root or sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

cmake --preset package >/dev/null
cmake --build --preset package
(cd build/package && rm -f dyelist_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$PWD"/build/package/dyelist_*.deb)
echo "Package: $deb"
dpkg-deb --info "$deb" | sed -n '/Depends/p'

command -v man >/dev/null || "${sudo_cmd[@]}" apt-get install -y -qq man-db >/dev/null
"${sudo_cmd[@]}" apt-get install -y -qq "$deb" >/dev/null
trap '"${sudo_cmd[@]}" apt-get remove -y -qq dyelist >/dev/null || true' EXIT

version=$(/usr/bin/dyelist --version)
echo "dyelist --version: $version"
[ "$version" = "dyelist 1.10" ] || { echo "unexpected version text" >&2; exit 1; }

# Some minimal images keep no manual pages (dpkg path-exclude); read the page from the package then.
page=/usr/share/man/man1/dyelist.1
if [ ! -f "$page" ]; then
  tmp=$(mktemp -d)
  dpkg-deb -x "$deb" "$tmp"
  page="$tmp$page"
fi
MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q 'BATCH MODE' || { echo "manual page unreadable" >&2; exit 1; }
if [ -f /usr/share/man/man1/dyelist.1 ]; then
  MANWIDTH=80 man dyelist | head -n 3
fi
echo "Package installs and runs."
