#!/usr/bin/env bash
# Measures the web page and the UTF-8 colour file against the ANSI colour file on a generated
# 100 MB directory: wall time, CPU time and peak memory of each batch run (best of three, warm
# cache), the size of each output, and whether headless Chromium opens the page and how long it
# takes. Not a test: it prints figures.
# Usage: scripts/measure-html.sh [MEGABYTES]   (default 100; JOBS=n limits the build)
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes="${1:-100}"
cmake --preset release >/dev/null
cmake --build --preset release --target dyelist make_directory run_timed ${JOBS:+-j "$JOBS"} >/dev/null
build="$(realpath build/release)"
dyelist="$build/src/dyelist"
timed="$build/bench/run_timed"
browser_dir="$(realpath tests/browser)"

work="$(mktemp -d "${TMPDIR:-/tmp}/dyelist-html.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/bench/make_directory" WC.ASC --bytes $((megabytes * 1024 * 1024))
cat WC.ASC >/dev/null

# Best of three: prints "SECONDS CPU_SECONDS PEAK_KB" (the peak of all three).
best_of_three() {
  local best="" best_cpu="" peak=0 seconds kb status cpu
  for _ in 1 2 3; do
    read -r seconds kb status cpu < <("$timed" "$@" 2>&1 >/dev/null | tail -n 1)
    if [ "$status" != 0 ]; then
      echo "$0: '$*' failed with status $status" >&2
      exit 1
    fi
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best="$seconds"
      best_cpu="$cpu"
    fi
    [ "$kb" -gt "$peak" ] && peak="$kb"
  done
  echo "$best $best_cpu $peak"
}

size() { stat -c %s "$1"; }
printf 'source: %d bytes\n\n' "$(size WC.ASC)"
printf '%-24s %9s %9s %10s %14s\n' "run" "wall s" "CPU s" "peak KB" "output bytes"
for run in "--ansi OUT.ANS" "--ansi OUT.UTF8 --utf8" "--html OUT.HTML"; do
  read -r seconds cpu kb < <(best_of_three "$dyelist" $run)
  output="$(set -- $run; echo "$2")"
  printf '%-24s %9s %9s %10s %14s\n' "$run" "$seconds" "$cpu" "$kb" "$(size "$output")"
done

# The resident memory of a process and all its descendants, in KB.
tree_kb() {
  ps -eo pid=,ppid=,rss= | awk -v root="$1" '
    { parent[$1] = $2; rss[$1] = $3 }
    END {
      for (p in parent) {
        for (q = p; q != "" && q != 0 && q != 1; q = parent[q]) if (q == root) { total += rss[p]; break }
      }
      print total + 0
    }'
}

# Opens a page in headless Chromium, at most $2 seconds, sampling the memory of all its
# processes.
open_in_chromium() {
  local page="$1" limit="$2" peak=0 kb
  node "$browser_dir/time_page_load.mjs" "$page" "$work/top.png" "$limit" >"$work/load.txt" 2>&1 &
  local pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    kb="$(tree_kb "$pid")"
    [ "$kb" -gt "$peak" ] && peak="$kb"
    sleep 0.5
  done
  wait "$pid" || true
  printf '  %s MB page: %s; peak memory of the browser %d MB\n' \
    "$(($(size "$page") / 1024 / 1024))" "$(cat "$work/load.txt")" "$((peak / 1024))"
}

echo
echo "Headless Chromium opening the page (the load event and a screenshot of its top):"
"$build/bench/make_directory" SMALL.ASC --bytes $((megabytes * 1024 * 1024 / 10)) >/dev/null
"$dyelist" --html SMALL.HTML --source SMALL.ASC >/dev/null
open_in_chromium "$work/SMALL.HTML" 300
open_in_chromium "$work/OUT.HTML" 300
