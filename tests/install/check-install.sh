#!/bin/sh
# Installs a build as `make install` does (cmake --install --strip) into a
# scratch DESTDIR with the prefix /usr and checks what lands there: exactly
# usr/bin/zenota, executable, stripped and running, and the manual page
# usr/share/man/man1/zenota.1, the same bytes as docs/zenota.1. Registered
# with CTest as install_tree.
#
#   sh tests/install/check-install.sh BUILD_DIR SOURCE_DIR VERSION
set -eu

[ $# -eq 3 ] || { echo "usage: $0 BUILD_DIR SOURCE_DIR VERSION" >&2; exit 2; }
build=$1
source=$2
version=$3
fail() {
  echo "check-install: FAILED: $*" >&2
  exit 1
}

# Whether the program is stripped is read from its ELF sections.
if ! command -v readelf >/dev/null 2>&1; then
  echo "check-install: skipped: no readelf to read the installed program's sections"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zenota-install.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

DESTDIR="$work/root" cmake --install "$build" --strip --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install $build"; }

(cd "$work/root" && find . -type f | sort) >"$work/files"
printf '%s\n' ./usr/bin/zenota ./usr/share/man/man1/zenota.1 >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the installed files"

program="$work/root/usr/bin/zenota"
[ -x "$program" ] || fail "usr/bin/zenota is not executable"
readelf -S "$program" >"$work/sections" || fail "readelf -S usr/bin/zenota"
! grep -q '[.]symtab' "$work/sections" || fail "usr/bin/zenota is not stripped (it has .symtab)"
[ "$("$program" --version | head -n 1 | tr -d '\r')" = "zenota $version" ] ||
  fail "usr/bin/zenota --version does not say zenota $version"
cmp "$work/root/usr/share/man/man1/zenota.1" "$source/docs/zenota.1" ||
  fail "the installed manual page is not docs/zenota.1"
echo "check-install: usr/bin/zenota (stripped) and usr/share/man/man1/zenota.1"
