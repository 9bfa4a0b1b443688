#!/usr/bin/env bash
# Installs the Debian packages that are missing, and only those, so repeated `make` calls cost
# nothing once the machine is set up.
#   scripts/install-deps.sh run    what building and running the program needs (`make run`)
#   scripts/install-deps.sh test   that, and every tool the tests, benchmarks, fuzzing and the
#                                  package check use, with the browser test's npm packages
#                                  (`make test`; the default)
set -euo pipefail

what="${1:-test}"
case "$what" in
  run | test) ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

packages=(
  g++ cmake ninja-build pkg-config make
  libasound2-dev
)
if [ "$what" = test ]; then
  packages+=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libvterm-dev
    tmux time man-db
    # the tests of replacing an output: setfacl and getfacl, setfattr
    acl attr
    clang libclang-rt-14-dev
    # the CUPS test: cupsd, lp and lpadmin, and the socket backend (in cups, not cups-daemon)
    cups cups-daemon cups-client
    # make package-check: dpkg-buildpackage, lintian, hardening-check
    build-essential dpkg-dev debhelper lintian devscripts
    # the browser test of the web page
    chromium fonts-dejavu-core
  )
  # The browser test runs Node.js; a machine that has none gets Debian's.
  if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    packages+=(nodejs npm)
  fi
fi

"$(dirname "$0")/install-missing-packages.sh" "${packages[@]}"

[ "$what" = test ] || exit 0

# The browser test's npm packages, exactly as package-lock.json has them, installed again only
# when the lock has changed since. --engine-strict refuses a package that does not run on the
# Node.js installed here, instead of a warning nobody reads.
browser="$(dirname "$0")/../tests/browser"
if ! cmp -s "$browser/package-lock.json" "$browser/node_modules/.package-lock.json.installed"; then
  echo "Installing the browser test's npm packages"
  (cd "$browser" && npm ci --engine-strict --no-audit --no-fund --ignore-scripts --loglevel=error)
  cp "$browser/package-lock.json" "$browser/node_modules/.package-lock.json.installed"
fi
