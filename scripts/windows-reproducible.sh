#!/bin/sh
# Checks the Windows zip: exports the last commit twice with `git archive`
# (no .git, every file dated by the commit), runs `make windows` in each, the
# second time in another time zone and locale, and fails unless the two zips
# are the same bytes. Checks what the zip holds as well: in a folder of its
# own name exactly zenota.exe, README.txt and LICENSE.txt, the two texts
# plain ASCII with CR LF at the end of every line. Uncommitted changes are
# not part of the check.
#
#   REPRODUCIBLE_BUILD  where the two exports go (default build/reproducible-windows)
set -eu
cd "$(dirname "$0")/.."

top=${REPRODUCIBLE_BUILD:-build/reproducible-windows}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
fail() {
  echo "windows-reproducible: FAILED: $*" >&2
  exit 1
}

commit=$(git rev-parse --verify HEAD 2>/dev/null) || fail "not a git checkout with a commit"
rm -rf "$top"
for copy in first second; do
  mkdir -p "$top/$copy"
  git archive --format=tar "$commit" | tar -x -C "$top/$copy"
  case $copy in
    first) environment="TZ=UTC LC_ALL=C" ;;
    second) environment="TZ=Pacific/Kiritimati LC_ALL=C.UTF-8" ;;
  esac
  echo "windows-reproducible: building $commit in $top/$copy ($environment)"
  # The date comes from the export, not from the caller's environment.
  # shellcheck disable=SC2086  # the environment is meant to split into words
  (cd "$top/$copy" && env -u SOURCE_DATE_EPOCH -u MAKEFLAGS -u MAKELEVEL $environment \
    make windows JOBS="$jobs" >build.log 2>&1) ||
    { tail -n 30 "$top/$copy/build.log" >&2; fail "make windows in $top/$copy"; }
done

set -- "$top"/first/build/windows/zenota-*-windows-x86_64.zip
[ $# -eq 1 ] && [ -f "$1" ] || fail "no single zip in $top/first/build/windows"
first=$1
set -- "$top"/second/build/windows/zenota-*-windows-x86_64.zip
[ $# -eq 1 ] && [ -f "$1" ] || fail "no single zip in $top/second/build/windows"
second=$1
if ! cmp "$first" "$second"; then
  for zip in "$first" "$second"; do
    echo "$zip:" >&2
    unzip -lv "$zip" >&2
  done
  fail "two builds of $commit gave different zips"
fi

folder=$(basename "$first" .zip)
unzip -Z1 "$first" | sort >"$top/files"
printf '%s\n' "$folder/LICENSE.txt" "$folder/README.txt" "$folder/zenota.exe" >"$top/expected-files"
diff -u "$top/expected-files" "$top/files" || fail "the zip's file list"
for text in README.txt LICENSE.txt; do
  unzip -p "$first" "$folder/$text" >"$top/$text"
  [ -s "$top/$text" ] || fail "$text is empty"
  if tr -d '\r' <"$top/$text" | LC_ALL=C grep -q '[^ -~]'; then fail "$text is not plain ASCII"; fi
  awk 'BEGIN { RS = "\n" } !/\r$/ { bad = 1 } END { exit bad }' "$top/$text" ||
    fail "a line of $text does not end with CR LF"
  [ "$(tail -c 2 "$top/$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$text does not end with CR LF"
done
echo "windows-reproducible: both builds give $(basename "$first"), sha256 $(sha256sum <"$first" | cut -d' ' -f1)"
rm -rf "$top"
