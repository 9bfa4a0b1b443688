#!/usr/bin/env bash
# Measures the colouriser against the floor of its own I/O pattern:
#  - the transformation's throughput (Google Benchmark);
#  - batch mode on a generated 100 MB directory in both flavours, each run timed in interleaved
#    pairs against bench/io_floor (the same 512-byte reads and writes, no work), the median ratio
#    and its spread, the system calls of both compared, the peak memory;
#  - the UTF-8 colour file and the web page the same way, each timed against `--ansi` (and the
#    UTF-8 file against `--ansi -` piped through iconv);
#  - what the 512-byte blocks cost at the floor, against 64 KiB blocks;
#  - an interactive million-line run in tmux against batch mode plus the 4-second pause;
#  - how often the idle program wakes up, at the menu and at the completion screen.
# Usage: bench/run.sh BUILD_DIR (a release build, e.g. build/release)
# PAIRS (default 15) sets the number of pairs; DYELIST_REFERENCE names another dyelist binary whose
# colour files must be byte for byte the same. The files go in TMPDIR (default /tmp): the ratio
# depends on the file system, a disk's being larger and its timings noisier than a tmpfs's.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build="$(realpath "$1")"
dyelist="$build/src/dyelist"
make_directory="$build/bench/make_directory"
floor="$build/bench/io_floor"
pair_timer="$build/bench/pair_timer"
timed="$build/bench/run_timed"
for tool in "$dyelist" "$make_directory" "$floor" "$pair_timer" "$timed" \
  "$build/bench/transform_bench"; do
  [ -x "$tool" ] || { echo "$0: $tool is missing; build the release preset first" >&2; exit 1; }
done
pairs="${PAIRS:-15}"
ratio_target=1.15
# Both commands of every pair run on the same processor, so that moving between processors and
# their caches does not count against one of them.
pin=()
if command -v taskset >/dev/null; then
  cpu="$(taskset -cp $$ | sed 's/.*: //; s/.*[,-]//')"
  pin=(taskset -c "$cpu")
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/dyelist-bench.XXXXXX")"
# A tmux server of our own: the user's sessions are never touched.
tmux_server="dyelist-bench-$$"
tm() { tmux -L "$tmux_server" "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
missed=0

echo "== Transformation throughput"
"$build/bench/transform_bench" --benchmark_min_time=0.5

echo
echo "== Batch mode on a generated 100 MB directory, timed in $pairs pairs against the floor"
"$make_directory" WC.ASC --bytes $((100 * 1024 * 1024))
awk 'END { printf "source: %d lines, ", NR }' WC.ASC
ls -l WC.ASC | awk '{ printf "%d bytes\n", $5 }'
cat WC.ASC >/dev/null

# The read and write system calls a command makes on its data files (the source's 512-byte reads
# and the writes that do not go to standard output or error), in order, and the calls that put
# its output in place (written out to the disk, renamed), into file $1.
data_calls() {
  local into="$1"
  shift
  strace -qq -s 0 -e trace=read,write,fsync,rename -o "$into.trace" "$@" >/dev/null
  awk '/^read\(.*, 512\) *=/ || /^write\([^12],/ { sub(/ *= */, " = "); print }
       /^(fsync|rename)\(/ { sub(/\(.*/, ""); print }' "$into.trace" |
    sed 's/""\.*//; s/(\([0-9]*\), /(/' >"$into"
  rm -f "$into.trace"
}
# The same, the reads first, then the writes, then the rest: the floor spreads its writes over
# its reads evenly, the conversion as its lines come.
grouped() { grep '^read' "$1"; grep '^write' "$1"; grep -Ev '^(read|write)' "$1"; }

form_command() {  # sets the array named $1 to the command of binary $2 that writes form $3 into $4
  local -n into="$1"
  case "$3" in
    ansi | wildcat) into=("$2" "--$3" "$4") ;;
    utf8) into=("$2" --ansi "$4" --utf8) ;;
    html) into=("$2" --html "$4") ;;
  esac
}
# Form $1 written into $2, its bytes in GIVEN.OUT: its system calls against the floor's for those
# bytes, and its bytes and calls against DYELIST_REFERENCE's.
check_calls() {
  local form="$1" out="$2" own reference
  form_command own "$dyelist" "$form" "$out"
  if command -v strace >/dev/null; then
    data_calls own.calls "${own[@]}"
    data_calls floor.calls "$floor" WC.ASC GIVEN.OUT FLOOR.OUT
    if cmp -s <(grouped own.calls) <(grouped floor.calls); then
      echo "--$form: the same system calls on its files as the floor ($(grep -c '^read' own.calls) reads, $(grep -c '^write' own.calls) writes, $(grep -c '^fsync' own.calls) written out to the disk, $(grep -c '^rename' own.calls) renamed)"
    else
      echo "--$form: OTHER system calls on its files than the floor"
      missed=1
    fi
  fi
  if [ -n "${DYELIST_REFERENCE:-}" ]; then
    form_command reference "$DYELIST_REFERENCE" "$form" REFERENCE.OUT
    "${reference[@]}" >/dev/null
    if cmp -s "$out" REFERENCE.OUT; then
      echo "--$form: the same bytes as $DYELIST_REFERENCE"
    else
      echo "--$form: DIFFERENT bytes from $DYELIST_REFERENCE"
      missed=1
    fi
    if [ -f own.calls ]; then
      data_calls reference.calls "${reference[@]}"
      if cmp -s own.calls reference.calls; then
        echo "--$form: the same system calls on its files, in the same order, as $DYELIST_REFERENCE"
      else
        echo "--$form: OTHER system calls on its files than $DYELIST_REFERENCE"
        missed=1
      fi
    fi
    rm -f REFERENCE.OUT reference.calls
  fi
  rm -f own.calls floor.calls
}
# The pair timer's result $2 for the runs that wrote $1: shown, the bytes checked against
# GIVEN.OUT, the median ratio against target $3 (timed against $4) and the peak memory.
check_timed() {
  local ratio peak
  echo "$2" | sed 's/^/  /'
  cmp -s "$1" GIVEN.OUT || { echo "  the timed runs wrote other bytes"; missed=1; }
  read -r ratio peak < <(echo "$2" | awk '/^ratio/ { r = $2 } /peak/ { p = $(NF - 1) } END { print r, p }')
  awk -v r="$ratio" -v t="$3" -v kb="$peak" -v against="$4" 'BEGIN {
    printf "  target: at most %.2fx %s: %s; peak memory %.1f MB (target under 10 MB: %s)\n",
      t, against, r <= t ? "met" : "MISSED", kb / 1024, kb < 10240 ? "met" : "MISSED"
    exit !(r <= t && kb < 10240)
  }' || missed=1
}

for flavour in ansi wildcat; do
  out="OUT.$flavour"
  "$dyelist" "--$flavour" "$out" >/dev/null
  cp "$out" GIVEN.OUT
  "$floor" WC.ASC GIVEN.OUT FLOOR.OUT
  cmp -s FLOOR.OUT GIVEN.OUT || { echo "--$flavour: the floor writes other bytes"; missed=1; }
  check_calls "$flavour" "$out"
  echo "--$flavour against the floor:"
  result="$("${pin[@]}" "$pair_timer" "$pairs" --fresh FLOOR.OUT --fresh "$out" \
    "$floor" WC.ASC GIVEN.OUT FLOOR.OUT -- "$dyelist" "--$flavour" "$out")"
  check_timed "$out" "$result" "$ratio_target" "the floor"
  rm -f "$out" GIVEN.OUT FLOOR.OUT
done

echo
echo "== The UTF-8 colour file and the web page against the ANSI colour file, in $pairs pairs"
# Each is timed against `--ansi` on the same source, and its system calls are checked against
# the floor's for its own bytes, as for the colour files above. The I/O floor of each form is
# timed against `--ansi` too: the part of the ratio that its larger output costs the system
# alone.
for form in utf8 html; do
  case "$form" in
    utf8) target=1.30 ;;
    html) target=1.60 ;;
  esac
  out="OUT.$form"
  form_command command "$dyelist" "$form" "$out"
  "${command[@]}" >/dev/null
  cp "$out" GIVEN.OUT
  echo "--$form: $(stat -c %s GIVEN.OUT) bytes"
  check_calls "$form" "$out"
  echo "--$form against --ansi:"
  result="$("${pin[@]}" "$pair_timer" "$pairs" --fresh ANSI.OUT --fresh "$out" \
    "$dyelist" --ansi ANSI.OUT -- "${command[@]}")"
  check_timed "$out" "$result" "$target" "--ansi"
  echo "--$form's I/O floor (its own bytes, no work) against --ansi:"
  "${pin[@]}" "$pair_timer" "$pairs" --fresh ANSI.OUT --fresh FLOOR.OUT \
    "$dyelist" --ansi ANSI.OUT -- "$floor" WC.ASC GIVEN.OUT FLOOR.OUT | grep -E '^(ratio|floor)' |
    sed 's/^/  /'
  if [ "$form" = utf8 ] && command -v iconv >/dev/null; then
    # Two processes and a pipe do the same: the UTF-8 file must cost less.
    echo "--$form against \`dyelist --ansi - | iconv -f CP437 -t UTF-8 > OUT\`:"
    result="$("${pin[@]}" "$pair_timer" "$pairs" --fresh PIPE.OUT --fresh "$out" \
      bash -c "'$dyelist' --ansi - 2>/dev/null | iconv -f CP437 -t UTF-8 >PIPE.OUT" -- \
      "${command[@]}")"
    echo "$result" | grep -E '^(ratio|floor)' | sed 's/^/  /'
    "$dyelist" --ansi - 2>/dev/null | iconv -f CP437 -t UTF-8 >PIPE.OUT
    cmp -s PIPE.OUT GIVEN.OUT || { echo "  the pipeline writes other bytes"; missed=1; }
    ratio="$(echo "$result" | awk '/^ratio/ { print $2 }')"
    awk -v r="$ratio" 'BEGIN {
      printf "  target: faster than the pipeline (ratio below 1): %s\n", r < 1 ? "met" : "MISSED"
      exit !(r < 1)
    }' || missed=1
  fi
  rm -f "$out" GIVEN.OUT FLOOR.OUT ANSI.OUT PIPE.OUT
done

echo
echo "== What the 512-byte blocks cost: the floor against the floor with 64 KiB blocks"
"$dyelist" --ansi GIVEN.OUT >/dev/null
"${pin[@]}" "$pair_timer" "$pairs" --fresh FLOOR.OUT "$floor" --block 65536 WC.ASC GIVEN.OUT \
  FLOOR.OUT -- "$floor" WC.ASC GIVEN.OUT FLOOR.OUT | grep -E '^(ratio|floor)' | sed 's/^/  /'
rm -f GIVEN.OUT FLOOR.OUT

echo
echo "== Interactive run on a million-line directory in tmux"
"$make_directory" WC.ASC --lines 1000000 >/dev/null
batch_runs=()
for _ in 1 2 3 4 5; do
  batch_runs+=("$("$timed" "$dyelist" --ansi BATCH.ANS 2>&1 >/dev/null | tail -n 1 | cut -d' ' -f1)")
done
batch_s="$(printf '%s\n' "${batch_runs[@]}" | sort -n | sed -n 3p)"
screen_text() { tm capture-pane -p -t bench; }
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
# Voluntary context switches of the program over 10 s: each one is a wake-up from a wait.
wakeups_in_10s() {
  local pid before after
  pid="$(tm list-panes -t bench -F '#{pane_pid}')"
  sleep 1
  before="$(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status")"
  sleep 10
  after="$(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status")"
  echo $((after - before))
}
tm new-session -d -s bench -x 80 -y 25 "cd '$work' && exec env TERM=xterm-256color '$dyelist'"
wait_for "MAKE ANSI COLOR FILE" 20
menu_wakeups="$(wakeups_in_10s)"
tm send-keys -t bench Enter
wait_for "ENTER A NAME FOR YOUR ANSI FILE" 20
tm send-keys -t bench -l "SCREEN.ANS"
start=$(date +%s.%N)
tm send-keys -t bench Enter
wait_for "Press any key to continue" 600
end=$(date +%s.%N)
done_wakeups="$(wakeups_in_10s)"
tm send-keys -t bench Space
wait_for "MAKE ANSI COLOR FILE" 20
tm send-keys -t bench F10
sleep 0.5
if cmp -s SCREEN.ANS BATCH.ANS; then same="the same bytes"; else same="DIFFERENT bytes"; fi
awk -v s="$start" -v e="$end" -v b="$batch_s" -v same="$same" -v m="$menu_wakeups" \
  -v d="$done_wakeups" 'BEGIN {
  run = e - s
  limit = (b + 4) * 1.1
  printf "batch mode:        %.3f s (median of 5)\n", b
  printf "interactive run:   %.3f s from the name to the completion screen\n", run
  printf "limit:             %.3f s (batch + 4 s pause, plus 10%%: %s)\n", limit, run <= limit ? "met" : "MISSED"
  printf "colour files:      %s\n", same
  printf "idle wake-ups:     %.1f a second at the menu, %.1f at the completion screen (target at most 2: %s)\n",
    m / 10, d / 10, m <= 20 && d <= 20 ? "met" : "MISSED"
  exit !(run <= limit && same == "the same bytes" && m <= 20 && d <= 20)
}' || missed=1
exit "$missed"
