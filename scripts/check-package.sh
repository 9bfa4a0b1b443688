#!/usr/bin/env bash
# Builds the Debian package from debian/ as a packager would (dpkg-buildpackage on a clean copy of
# the tree, tests included), fails on any lintian error or warning, installs the package with apt,
# runs the installed program, reads its manual page and checks its hardening, then removes it.
# Needs root or sudo. The packages land in build/package/.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check-package: $*" >&2
  exit 1
}

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

# The one version, from project() in CMakeLists.txt; debian/changelog must say the same.
version=$(sed -n 's/^project(dyelist VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in project() of CMakeLists.txt"
changelog_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
[ "$changelog_version" = "$version" ] ||
  fail "debian/changelog names version $changelog_version, CMakeLists.txt $version"

# A copy of the tree as a fresh clone with the present changes would have it, so that nothing built
# here before (build/, run/) reaches the package and dpkg-buildpackage's output stays in build/.
work=$PWD/build/package
tree=$work/dyelist-$version
rm -rf "$work"
mkdir -p "$tree"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - | tar -xf - -C "$tree"
else
  tar --exclude=./build --exclude=./run -cf - . | tar -xf - -C "$tree"
fi

echo "Building dyelist $version with dpkg-buildpackage (log: $work/build.log)"
start=$SECONDS
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b -jauto) >"$work/build.log" 2>&1; then
  tail -n 80 "$work/build.log"
  fail "dpkg-buildpackage failed"
fi
echo "Built in $((SECONDS - start)) s; $(grep -E '^[0-9]+% tests passed' "$work/build.log" || echo 'tests not run')"

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=$work/dyelist_${version}_${arch}.deb
changes=$work/dyelist_${version}_${arch}.changes
[ -f "$deb" ] || fail "no $deb"
dpkg-deb --field "$deb" Version Depends

# lintian reads the .deb, the debug symbols package and the build record; E: and W: fail.
lintian_out=$(lintian --info "$changes" 2>&1 | grep -v 'running with root privileges' || true)
echo "lintian $(lintian --print-version):"
if [ -n "$lintian_out" ]; then echo "$lintian_out" | sed 's/^/  /'; else echo "  (no tags)"; fi
if grep -qE '^[EW]: ' <<<"$lintian_out"; then
  fail "lintian reports errors or warnings"
fi

command -v man >/dev/null || "${sudo_cmd[@]}" apt-get install -y -qq man-db >/dev/null
"${sudo_cmd[@]}" apt-get install -y -qq "$deb" >/dev/null
trap '"${sudo_cmd[@]}" apt-get remove -y -qq dyelist >/dev/null || true' EXIT

installed=$(dpkg-query -W -f='${Version}' dyelist)
[ "$installed" = "$version" ] || fail "installed version $installed, not $version"
shown=$(/usr/bin/dyelist --version)
echo "dyelist --version: $shown"
[ "$shown" = "dyelist $version" ] || fail "--version prints \"$shown\", not \"dyelist $version\""

# Some minimal images keep no manual pages (dpkg path-exclude); read the page from the package then.
page=/usr/share/man/man1/dyelist.1.gz
if [ ! -f "$page" ]; then
  unpacked=$work/unpacked
  dpkg-deb -x "$deb" "$unpacked"
  page=$unpacked$page
fi
[ -f "$page" ] || fail "the package holds no compressed manual page"
manual=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
# (Here-strings, not pipes into grep -q: under pipefail a writer cut short by grep fails the test.)
grep -q 'BATCH MODE' <<<"$manual" || fail "manual page unreadable"
grep -q "dyelist $version" <<<"${manual##*$'\n'}" || fail "the manual page does not name dyelist $version"
if [ -f /usr/share/man/man1/dyelist.1.gz ]; then
  installed_manual=$(MANWIDTH=80 man dyelist 2>/dev/null)
  sed -n '1,3p' <<<"$installed_manual"
fi
contents=$(dpkg-deb --contents "$deb")
grep -q './usr/share/doc/dyelist/examples/WC.ASC$' <<<"$contents" ||
  fail "the sample directory is not under /usr/share/doc/dyelist/examples"

# Debian 12's compiler adds no control-flow protection, so that check is left out.
hardening-check --nocfprotection /usr/bin/dyelist
echo "Package installs and runs."
