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

. scripts/two-exports.sh
build_two_exports "$top" "make windows JOBS=$jobs"
first=$(the_one "$top/first/build/windows/zenota-*-windows-x86_64.zip")
second=$(the_one "$top/second/build/windows/zenota-*-windows-x86_64.zip")
same_bytes_or_fail "$first" "$second" "unzip -lv" zips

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
