#!/usr/bin/env bash
# Builds the program and writes the README's pictures of its screens into docs/pictures/: the
# real binary is run on a pseudo-terminal with scripted keys and each screen saved as SVG, and
# the web page it makes of the sample directory is shown in headless Chromium and saved as PNG.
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
build/default/src/dyelist --html "$scratch/page.html" --source samples/WC.ASC >/dev/null
node tests/browser/page_picture.mjs "$scratch/page.html" "$scratch/html-page.png"

mkdir -p docs/pictures
rm -f docs/pictures/*.svg docs/pictures/*.png
cp "$scratch"/*.svg "$scratch"/*.png docs/pictures/
echo "docs/pictures/ updated; commit it with the change that altered the screens."
