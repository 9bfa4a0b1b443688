#!/usr/bin/env bash
# Builds the program and writes the README's pictures of its screens into docs/pictures/: the
# real binary is run on a pseudo-terminal with scripted keys and each screen saved as SVG.
# Usage: scripts/make-pictures.sh   (JOBS=n limits the build to n jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target dyelist dyelist_pictures ${JOBS:+-j "$JOBS"}

# Taken into a scratch folder first, so that a failed run leaves the committed pictures alone.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
build/default/tests/e2e/dyelist_pictures "$scratch"
if command -v xmllint >/dev/null; then xmllint --noout "$scratch"/*.svg; fi

mkdir -p docs/pictures
rm -f docs/pictures/*.svg
cp "$scratch"/*.svg docs/pictures/
echo "docs/pictures/ updated; commit it with the change that altered the screens."
