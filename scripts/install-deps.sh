#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, but only the missing
# ones, so repeated `make` calls cost nothing once the machine is set up.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libvterm-dev libasound2-dev
  tmux time man-db
  clang libclang-rt-14-dev
  # the CUPS test: cupsd, lp and lpadmin, and the socket backend (in cups, not cups-daemon)
  cups cups-daemon cups-client
  # make package-check: dpkg-buildpackage, lintian, hardening-check
  build-essential dpkg-dev debhelper lintian devscripts
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
