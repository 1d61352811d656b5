#!/bin/sh
# Checks the Debian package that `make package` built:
# - it holds exactly usr/bin/zenota, the manual page and the copyright and
#   changelog files of usr/share/doc/zenota;
# - its control fields: name, the configured maintainer, dpkg's
#   architecture, and the dependencies on the C, GCC and C++ runtime
#   libraries; the program in it is linked dynamically;
# - lintian --pedantic finds no error and no warning;
# - the copyright file is machine-readable, the MIT licence under its
#   copyright-format name Expat; the changelog's newest entry is the
#   package's version;
# - the manual page renders with man and groff without a warning, each
#   command of its EXAMPLES on a line of its own;
# - the program in it runs (the usage screen and the worked example), and
#   writes the same tables, status and output as the release build
#   (RELEASE_BUILD, default build/release) for a set of runs, so that
#   Debian's hardening flags changed no computed value.
# As root, and when no zenota package is installed already, it also installs
# the package with apt-get, checks the installed program and manual page,
# and removes it again, checking that nothing of it is left.
#
#   PACKAGE_BUILD  the build directory of the package preset (default build/package)
set -eu
cd "$(dirname "$0")/.."

build=${PACKAGE_BUILD:-build/package}
release=${RELEASE_BUILD:-build/release}/zenota
fail() {
  echo "package-test: FAILED: $*" >&2
  exit 1
}

# The package of the version the build is configured for: a build
# directory that built an earlier version keeps that one's .deb too.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt: is the package built?"
set -- "$build"/zenota_"$version"_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  fail "expected exactly one $build/zenota_${version}_*.deb, found: $*"
fi
deb=$(realpath "$1")
echo "package-test: $deb"

work=$(mktemp -d "${TMPDIR:-/tmp}/zenota-package.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# The files in the package, exactly.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort >"$work/files"
printf '%s\n' ./usr/bin/zenota ./usr/share/doc/zenota/changelog.gz ./usr/share/doc/zenota/copyright \
  ./usr/share/man/man1/zenota.1.gz >"$work/expected-files"
diff -u "$work/expected-files" "$work/files" || fail "the package's file list"
dpkg-deb -c "$deb" | grep -q '^-rwxr-xr-x root/root .* \./usr/bin/zenota$' ||
  fail "usr/bin/zenota is not an executable owned by root"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zenota ] || fail "Package: $(field Package)"
maintainer=$(sed -n 's/^ZENOTA_DEB_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
[ -n "$maintainer" ] && [ "$(field Maintainer)" = "$maintainer" ] ||
  fail "Maintainer: $(field Maintainer), configured: $maintainer"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture: $(field Architecture)"
for library in libc6 libgcc-s1 libstdc++6; do
  field Depends | tr ',' '\n' | grep -q "^ *$library " || fail "Depends lacks $library: $(field Depends)"
done

dpkg-deb -x "$deb" "$work/root"
file -L "$work/root/usr/bin/zenota" | grep -q 'dynamically linked' ||
  fail "usr/bin/zenota is not linked dynamically: $(file -L "$work/root/usr/bin/zenota")"

# lintian, every tag shown; an error or a warning fails.
command -v lintian >/dev/null || fail "lintian is not installed (Debian package lintian)"
status=0
lintian --pedantic --display-info --display-experimental --fail-on error,warning "$deb" \
  >"$work/lintian.txt" 2>"$work/lintian.err" || status=$?
grep -v 'running with root privileges' "$work/lintian.err" >&2 || true
if [ -s "$work/lintian.txt" ]; then
  sed 's/^/package-test: lintian: /' "$work/lintian.txt"
else
  echo "package-test: lintian --pedantic: no tag at all"
fi
if [ "$status" -ne 0 ] || grep -q '^[EW]: ' "$work/lintian.txt"; then
  fail "lintian reports errors or warnings (status $status)"
fi

# The copyright file and the changelog.
doc="$work/root/usr/share/doc/zenota"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
  fail "the copyright file is not machine-readable (no Format line)"
grep -qx 'License: Expat' "$doc/copyright" || fail "the copyright file does not name the licence Expat"
grep -qx 'Comment: SPDX-License-Identifier: MIT' "$doc/copyright" ||
  fail "the copyright file has no SPDX identifier"
gzip -t "$doc/changelog.gz" || fail "changelog.gz is not a gzip file"
gzip -dc "$doc/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$(field Version)" ] ||
  fail "the changelog's newest entry is not version $(field Version)"

# The manual page, as packaged.
page="$work/root/usr/share/man/man1/zenota.1.gz"
gzip -t "$page" || fail "zenota.1.gz is not a gzip file"
check_page() {
  MANWIDTH=80 man --warnings -l "$1" >"$work/page.txt" 2>"$work/page.err" || fail "man -l $1"
  [ ! -s "$work/page.err" ] || { cat "$work/page.err" >&2; fail "man warns on $1"; }
  grep -q 'EXIT STATUS' "$work/page.txt" || fail "man -l $1 shows no EXIT STATUS section"
  # A tag narrower than the indent would share its line with the text.
  sed -n '/^\.SH EXAMPLES/,/^\.SH /s/^\.B \(zenota.*\)$/\1/p' docs/zenota.1 | sed 's/\\-/-/g' \
    >"$work/examples"
  [ -s "$work/examples" ] || fail "docs/zenota.1 has no EXAMPLES"
  while IFS= read -r example; do
    grep -qx " *$example" "$work/page.txt" || fail "man -l $1: the example \`$example\` is not on a line of its own"
  done <"$work/examples"
}
check_page "$page"
gzip -dc "$page" | groff -man -Tutf8 -ww -z 2>"$work/groff.err" || fail "groff on the page"
[ ! -s "$work/groff.err" ] || { cat "$work/groff.err" >&2; fail "groff warns on the page"; }

# The program works, from wherever it is installed. The first rows of the
# worked example are those of the usage screen's example call.
check_program() {
  mkdir -p "$work/run"
  (cd "$work/run" && "$1" '?' >"$work/help.raw") || fail "$1 ? exits with $?"
  tr -d '\r' <"$work/help.raw" >"$work/help.txt"
  grep -qx 'Zapisuje do souboru zenota.txt' "$work/help.txt" || fail "$1 ? shows no usage screen"
  [ ! -e "$work/run/zenota.txt" ] || fail "$1 ? wrote zenota.txt"
  (cd "$work/run" && "$1" 20 2 2001 17 00 13.97 2 >/dev/null) || fail "$1 20 2 2001 ... exits with $?"
  printf '17: 0   3:58:40\r\n17:10   4: 8:41\r\n' >"$work/rows"
  tail -n 2 "$work/run/zenota.txt" | cmp -s - "$work/rows" || fail "$1 wrote other rows"
  rm -rf "$work/run"
}
check_program "$work/root/usr/bin/zenota"

# The packaged program against the release build: the same table file, the
# same output and the same status for each of these runs, ordinary and
# absurd ones, failures included. The worked example is also the golden
# file of the end-to-end tests.
[ -x "$release" ] || fail "no $release to compare with; run: make build"
release=$(realpath "$release")
runs=0
while IFS= read -r args; do
  for which in package release; do
    dir="$work/compare/$which"
    rm -rf "$dir"
    mkdir -p "$dir"
    case $which in
      package) program="$work/root/usr/bin/zenota" ;;
      release) program=$release ;;
    esac
    (
      cd "$dir"
      status=0
      # shellcheck disable=SC2086  # the line is the argument list
      "$program" $args >stdout 2>stderr || status=$?
      echo "$status" >status
    )
  done
  diff -r "$work/compare/package" "$work/compare/release" >/dev/null ||
    fail "zenota $args: the packaged program's run differs from that of $release"
  runs=$((runs + 1))
done <<'EOF_RUNS'
20 2 2001 17 00 13.97 145
1 1 2026 0 0 -75 7
1 13 2001 0 0 13.97 145
0.5 1 2000 0 0 13.9666666 1000
31 12 1799 23 50 -179.99 300
29 2 2100 12 0 180 300
1 1 -4712 0 0 0 145
15 6 9999 255 255 359.9 2000
1 1 1e9 0 0 0 10
1e30 1e30 1e30 0 0 1e30 10
1 1 2001 $FF 0 0 10
20 2 2001 17 0 13.97 65535
20 2 2001 256
20 2 2001 17 0 13.97 -1
1e39
20 2 2001 17 0 1e39 1
EOF_RUNS
echo "package-test: $runs runs of the packaged program match those of $release"
(cd "$work/compare/package" && "$work/root/usr/bin/zenota" 20 2 2001 17 00 13.97 145 >/dev/null) ||
  fail "the worked example exits with $?"
cmp "$work/compare/package/zenota.txt" tests/e2e/golden/worked_example.txt ||
  fail "the packaged program's worked example differs from tests/e2e/golden/worked_example.txt"

if [ "$(id -u)" -ne 0 ]; then
  echo "package-test: not root, so installing with apt-get is not checked"
elif dpkg-query -W -f='${Status}' zenota 2>/dev/null | grep -q 'install ok installed'; then
  echo "package-test: a zenota package is installed already, so installing is not checked"
else
  export DEBIAN_FRONTEND=noninteractive
  # Another package manager may hold dpkg's lock (an unattended upgrade,
  # another make): each apt-get waits for it, up to five minutes, as in
  # scripts/install-deps.sh, and the wait is said once.
  if { [ -e /var/lib/dpkg/lock-frontend ] && command -v fuser >/dev/null 2>&1 &&
    fuser /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock >/dev/null 2>&1; }; then
    echo "package-test: waiting for another package manager to finish (dpkg), at most 300 s" >&2
  fi
  apt_get() { apt-get -o DPkg::Lock::Timeout=300 "$@"; }
  apt_get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get install"; }
  # Whatever happens from here on, the package goes again.
  trap 'apt_get remove --purge -y -qq zenota >/dev/null 2>&1; rm -rf "$work"' EXIT INT TERM
  [ "$(command -v zenota)" = /usr/bin/zenota ] || fail "zenota is not /usr/bin/zenota after installing"
  [ "$(man -w zenota)" = /usr/share/man/man1/zenota.1.gz ] || fail "man -w zenota: $(man -w zenota)"
  check_page /usr/share/man/man1/zenota.1.gz
  check_program zenota
  apt_get remove --purge -y -qq zenota >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get remove"; }
  trap 'rm -rf "$work"' EXIT INT TERM
  status=$(dpkg-query -W -f='${db:Status-Status}' zenota 2>/dev/null || true)
  [ -z "$status" ] || [ "$status" = not-installed ] ||
    fail "zenota is still known to dpkg as $status after removing it"
  for file in /usr/bin/zenota /usr/share/man/man1/zenota.1.gz; do
    [ ! -e "$file" ] || fail "$file is left after removing the package"
  done
  echo "package-test: installed with apt-get, checked and removed again"
fi
echo "package-test: passed"
