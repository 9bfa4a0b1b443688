#!/usr/bin/env bash
# Measures the colouriser: the transformation's throughput (Google Benchmark), batch mode on a
# generated 100 MB directory against cp and dd bs=512 with peak memory, and an interactive run
# on a million-line directory in tmux against batch mode plus the 4-second pause.
# Usage: bench/run.sh BUILD_DIR (a release build, e.g. build/release)
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build="$(realpath "$1")"
dyelist="$build/src/dyelist"
timed="$build/bench/run_timed"
make_directory="$build/bench/make_directory"
for tool in "$dyelist" "$timed" "$make_directory" "$build/bench/transform_bench"; do
  [ -x "$tool" ] || { echo "$0: $tool is missing; build the release preset first" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/dyelist-bench.XXXXXX")"
session="dyelist-bench-$$"
cleanup() {
  tmux kill-session -t "$session" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

echo "== Transformation throughput"
"$build/bench/transform_bench" --benchmark_min_time=0.5

# Best of three runs of a command: prints "SECONDS PEAK_KB CPU_SECONDS" (the CPU time of the
# fastest run).
best_of_three() {
  local best="" best_cpu="" peak=0 line seconds kb status cpu
  for _ in 1 2 3; do
    line="$("$timed" "$@" 2>&1 >/dev/null | tail -n 1)"
    read -r seconds kb status cpu <<<"$line"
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
  echo "$best $peak $best_cpu"
}

echo
echo "== Batch mode on a 100 MB directory (best of three, warm cache)"
"$make_directory" WC.ASC --bytes $((100 * 1024 * 1024))
ls -l WC.ASC | awk '{ printf "source: %d bytes\n", $5 }'
cat WC.ASC >/dev/null
read -r cp_s cp_kb cp_cpu < <(best_of_three cp WC.ASC COPY.ASC)
read -r dd_s dd_kb dd_cpu < <(best_of_three dd if=WC.ASC of=COPY.ASC bs=512 status=none)
read -r dy_s dy_kb dy_cpu < <(best_of_three "$dyelist" --ansi OUT.ANS)
printf '%-20s %8s s wall %8s s CPU %8s KB peak\n' "cp" "$cp_s" "$cp_cpu" "$cp_kb" \
  "dd bs=512" "$dd_s" "$dd_cpu" "$dd_kb" "dyelist --ansi" "$dy_s" "$dy_cpu" "$dy_kb"
missed=0
awk -v d="$dy_s" -v r="$dd_s" -v c="$cp_s" -v kb="$dy_kb" -v dc="$dy_cpu" -v rc="$dd_cpu" 'BEGIN {
  printf "dyelist / dd bs=512: %.2fx (target at most 1.30x: %s)\n", d / r, d / r <= 1.3 ? "met" : "MISSED"
  printf "dyelist / cp:        %.2fx\n", d / c
  printf "CPU time, dyelist / dd bs=512: %.2fx\n", dc / rc
  printf "peak memory:         %.1f MB (target under 10 MB: %s)\n", kb / 1024, kb < 10240 ? "met" : "MISSED"
  exit !(d / r <= 1.3 && kb < 10240)
}' || missed=1
rm -f COPY.ASC OUT.ANS

echo
echo "== Interactive run on a million-line directory in tmux"
"$make_directory" WC.ASC --lines 1000000
read -r batch_s _ < <(best_of_three "$dyelist" --ansi BATCH.ANS)
screen_text() { tmux capture-pane -p -t "$session"; }
wait_for() {  # waits until the screen shows $1, at most $2 seconds
  local deadline=$((SECONDS + $2))
  until screen_text | grep -qF "$1"; do
    if [ $SECONDS -ge $deadline ]; then
      echo "$0: the screen never showed '$1'" >&2
      screen_text >&2
      exit 1
    fi
    sleep 0.02
  done
}
tmux new-session -d -s "$session" -x 80 -y 25 "cd '$work' && TERM=xterm-256color '$dyelist'"
wait_for "MAKE ANSI COLOR FILE" 20
tmux send-keys -t "$session" Enter
wait_for "ENTER A NAME FOR YOUR ANSI FILE" 20
tmux send-keys -t "$session" -l "SCREEN.ANS"
start=$(date +%s.%N)
tmux send-keys -t "$session" Enter
wait_for "Press any key to continue" 600
end=$(date +%s.%N)
tmux send-keys -t "$session" Space
wait_for "MAKE ANSI COLOR FILE" 20
tmux send-keys -t "$session" F10
sleep 0.5
if cmp -s SCREEN.ANS BATCH.ANS; then same="the same bytes"; else same="DIFFERENT bytes"; fi
awk -v s="$start" -v e="$end" -v b="$batch_s" -v same="$same" 'BEGIN {
  run = e - s
  limit = (b + 4) * 1.1
  printf "batch mode:        %.3f s\n", b
  printf "interactive run:   %.3f s from the name to the completion screen\n", run
  printf "limit:             %.3f s (batch + 4 s pause, plus 10%%: %s)\n", limit, run <= limit ? "met" : "MISSED"
  printf "colour files:      %s\n", same
  exit !(run <= limit && same == "the same bytes")
}' || missed=1
exit "$missed"
