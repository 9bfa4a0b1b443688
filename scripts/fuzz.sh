#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a fixed time budget,
# starting from the committed corpus. Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

status=0
for target in build/fuzz/fuzz/fuzz_*; do
  name=$(basename "$target")
  name=${name#fuzz_}
  corpus=fuzz/corpus/$name
  work=$(mktemp -d)
  cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "== $name: $seconds s"
  if ! "$target" -seed=1 -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="build/fuzz/$name-" \
      "$work" 2>build/fuzz/$name.log; then
    status=1
    echo "   FOUND A CRASH: see build/fuzz/$name.log and build/fuzz/$name-*"
    tail -n 30 build/fuzz/$name.log
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' build/fuzz/$name.log | sed 's/^/   /'
  rm -rf "$work"
done
exit $status
