#!/usr/bin/env bash
# Builds the Windows program and leaves build/dyelist-VERSION-windows.zip: dyelist.exe
# (stripped, linked statically: it needs nothing but Windows' own DLLs), the README, the
# licence and the sample directory, ready to unpack.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-windows-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross --target dyelist

version=$(sed -n 's/^project(dyelist VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
stage=$(mktemp -d "${TMPDIR:-/tmp}/dyelist-zip-XXXXXX")
trap 'rm -rf "$stage"' EXIT
folder="$stage/dyelist-$version"
mkdir -p "$folder"
x86_64-w64-mingw32-strip -o "$folder/dyelist.exe" build/windows-cross/src/dyelist.exe
# Text files with Windows' line ends, for any editor an operator opens them in.
sed 's/$/\r/' README.md >"$folder/README.md"
sed 's/$/\r/' LICENSE >"$folder/LICENSE.txt"
cp samples/WC.ASC "$folder/WC.ASC"

zip_file="$PWD/build/dyelist-$version-windows.zip"
rm -f "$zip_file"
(cd "$stage" && zip -q -r -X "$zip_file" "dyelist-$version")
echo "$zip_file: $(stat -c %s "$zip_file") bytes; dyelist.exe $(stat -c %s "$folder/dyelist.exe") bytes"
