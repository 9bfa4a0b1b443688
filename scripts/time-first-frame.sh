#!/usr/bin/env bash
# Times the start of dyelist on a pseudo-terminal until the title screen and menu are on the
# screen, over many runs, and prints the median. Usage: scripts/time-first-frame.sh [runs] [preset]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-100}"
preset="${2:-default}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target first_frame_timer dyelist >/dev/null
"build/$preset/tests/e2e/first_frame_timer" "$runs"
