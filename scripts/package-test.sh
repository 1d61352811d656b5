#!/bin/sh
# Checks the Debian package that `make package` built:
# - it holds exactly usr/bin/zenota and usr/share/man/man1/zenota.1.gz;
# - its control fields: name, maintainer, dpkg's architecture, and the
#   dependencies on the C and C++ runtime libraries;
# - the manual page renders with man and groff without a warning;
# - the program in it runs (the usage screen and the worked example).
# As root, and when no zenota package is installed already, it also installs
# the package with apt-get, checks the installed program and manual page,
# and removes it again, checking that nothing of it is left.
#
#   PACKAGE_BUILD  the build directory of the package preset (default build/package)
set -eu
cd "$(dirname "$0")/.."

build=${PACKAGE_BUILD:-build/package}
fail() {
  echo "package-test: FAILED: $*" >&2
  exit 1
}

set -- "$build"/zenota_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  fail "expected exactly one $build/zenota_*.deb, found: $*"
fi
deb=$(realpath "$1")
echo "package-test: $deb"

work=$(mktemp -d "${TMPDIR:-/tmp}/zenota-package.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# The files in the package, exactly.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort >"$work/files"
printf '%s\n' ./usr/bin/zenota ./usr/share/man/man1/zenota.1.gz >"$work/expected-files"
diff -u "$work/expected-files" "$work/files" || fail "the package's file list"
dpkg-deb -c "$deb" | grep -q '^-rwxr-xr-x root/root .* \./usr/bin/zenota$' ||
  fail "usr/bin/zenota is not an executable owned by root"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zenota ] || fail "Package: $(field Package)"
[ "$(field Maintainer)" = "zenota project" ] || fail "Maintainer: $(field Maintainer)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture: $(field Architecture)"
for library in libc6 libstdc++6; do
  field Depends | tr ',' '\n' | grep -q "^ *$library " || fail "Depends lacks $library: $(field Depends)"
done

# The manual page, as packaged.
dpkg-deb -x "$deb" "$work/root"
page="$work/root/usr/share/man/man1/zenota.1.gz"
gzip -t "$page" || fail "zenota.1.gz is not a gzip file"
check_page() {
  MANWIDTH=80 man --warnings -l "$1" >"$work/page.txt" 2>"$work/page.err" || fail "man -l $1"
  [ ! -s "$work/page.err" ] || { cat "$work/page.err" >&2; fail "man warns on $1"; }
  grep -q 'EXIT STATUS' "$work/page.txt" || fail "man -l $1 shows no EXIT STATUS section"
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

if [ "$(id -u)" -ne 0 ]; then
  echo "package-test: not root, so installing with apt-get is not checked"
elif dpkg-query -W -f='${Status}' zenota 2>/dev/null | grep -q 'install ok installed'; then
  echo "package-test: a zenota package is installed already, so installing is not checked"
else
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get install"; }
  # Whatever happens from here on, the package goes again.
  trap 'apt-get remove --purge -y -qq zenota >/dev/null 2>&1; rm -rf "$work"' EXIT INT TERM
  [ "$(command -v zenota)" = /usr/bin/zenota ] || fail "zenota is not /usr/bin/zenota after installing"
  [ "$(man -w zenota)" = /usr/share/man/man1/zenota.1.gz ] || fail "man -w zenota: $(man -w zenota)"
  check_page /usr/share/man/man1/zenota.1.gz
  check_program zenota
  apt-get remove --purge -y -qq zenota >"$work/apt.log" 2>&1 ||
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
