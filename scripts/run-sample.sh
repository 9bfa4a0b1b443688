#!/usr/bin/env bash
# Starts the program in a scratch folder (run/ at the top of the repository) that holds a fresh
# copy of the sample directory, so that a first conversion works at once.
# Usage: scripts/run-sample.sh BINARY [ARGUMENTS...]
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BINARY [ARGUMENTS...]" >&2
  exit 2
fi

top="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "$1")"
shift
if [ ! -x "$binary" ]; then
  echo "$0: $binary is not an executable program (build it first)" >&2
  exit 1
fi

mkdir -p "$top/run"
cp "$top/samples/WC.ASC" "$top/run/WC.ASC"
cd "$top/run"
exec "$binary" "$@"
