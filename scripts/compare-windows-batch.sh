#!/usr/bin/env bash
# Runs every batch form on the sample directory with the Linux build and with the Windows build
# under Wine, and compares what they write (the files, standard output, the messages and the
# exit status) byte for byte. Usage: compare-windows-batch.sh LINUX_DYELIST WINDOWS_DYELIST_EXE
# The caller sets up Wine (WINEPREFIX, a running wineserver, WINEDEBUG, a UTF-8 LANG).
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
here=$(cd "$(dirname "$0")/.." && pwd)
wine=${DYELIST_WINE:-$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)}

work=$(mktemp -d "${TMPDIR:-/tmp}/dyelist-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Each case: a name, then the arguments; OUT is the output file. The help ends in lines of each
# system's own (what stops a run, the full-screen program, the environment): they are left out.
cases=(
  "ansi|--ansi OUT"
  "wildcat|--wildcat OUT"
  "ansi-utf8|--ansi OUT --utf8"
  "wildcat-utf8|--wildcat OUT --utf8"
  "html|--html OUT"
  "ansi-stdout|--ansi -"
  "wildcat-stdout|--wildcat -"
  "html-stdout|--html -"
  "source|--ansi OUT --source OTHER.ASC"
  "stdin-source|--wildcat OUT --source -"
  "quiet|--ansi OUT --quiet"
  "missing-source|--ansi OUT --source MISSING.ASC"
  "no-title|--wildcat OUT --source NOTITLE.ASC"
  "wrong-usage|--ansi"
  "help|--help"
  "version|--version"
)

# Runs one build in a folder of its own: $1 the side, $2 the case, then the program and its
# arguments.
run_case() {
  local side=$1 name=$2
  shift 2
  local dir="$work/$side/$name"
  mkdir -p "$dir"
  cp "$here/samples/WC.ASC" "$dir/WC.ASC"
  cp "$here/samples/WC.ASC" "$dir/OTHER.ASC"
  printf 'PREAMBLE\r\n                 Panterrestri\r\n' >"$dir/NOTITLE.ASC"
  local status=0
  (cd "$dir" && "$@" <WC.ASC >stdout 2>stderr) || status=$?
  echo "$status" >"$dir/status"
}

failed=0
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  read -r -a args <<<"${entry#*|}"
  run_case linux "$name" "$linux" "${args[@]}"
  run_case windows "$name" "$wine" "$windows" "${args[@]}"
  result="same bytes"
  for f in OUT stdout stderr status; do
    l="$work/linux/$name/$f" w="$work/windows/$name/$f"
    if [[ $name == help ]] && [[ $f == std* ]]; then
      result="same bytes up to each system's own end"
      sed '/^SIGINT, SIGTERM\|^Ctrl+C, Ctrl+Break/,$d' "$l" >"$l.common" && l="$l.common"
      sed '/^SIGINT, SIGTERM\|^Ctrl+C, Ctrl+Break/,$d' "$w" >"$w.common" && w="$w.common"
    fi
    if [ -e "$l" ] || [ -e "$w" ]; then
      if ! cmp -s "$l" "$w"; then
        result="DIFFERENT in $f"
        failed=1
        break
      fi
    fi
  done
  size=$(stat -c %s "$work/linux/$name/OUT" 2>/dev/null || stat -c %s "$work/linux/$name/stdout")
  printf '%-16s %-26s status %s, %6s bytes: %s\n' "$name" "${entry#*|}" \
    "$(cat "$work/linux/$name/status")" "$size" "$result"
done
if [ "$failed" -ne 0 ]; then
  echo "The Windows build's batch output differs from the Linux build's" >&2
  exit 1
fi
echo "Every batch form: the Windows build writes the Linux build's bytes"
