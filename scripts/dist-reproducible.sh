#!/bin/sh
# Checks the release files (scripts/dist.sh): clones the last commit twice,
# into build/reproducible-dist/first and .../second, runs `make dist` in
# each, the second time in another time zone and locale, without the
# caller's SOURCE_DATE_EPOCH or make's variables, and fails unless the two
# build/dist folders hold the same files, byte for byte. Then checks the
# first one's files:
# - SHA256SUMS names every other file, and `sha256sum -c` agrees;
# - the source archive unpacks into zenota-X.Y.Z/ and is the commit's tree;
# - each .deb passes lintian --pedantic (no error or warning) and is for the
#   architecture its name says;
# - the zip holds exactly zenota.exe, README.txt and LICENSE.txt at its top
#   level (Explorer's Extract All then gives one folder), the two texts
#   plain ASCII with CR LF at the end of every line;
# - the page names neither folder it was built in.
# Uncommitted changes are not part of the check.
#
#   REPRODUCIBLE_BUILD  where the two clones go (default build/reproducible-dist)
set -eu
cd "$(dirname "$0")/.."

top=${REPRODUCIBLE_BUILD:-build/reproducible-dist}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
fail() {
  echo "dist-reproducible: FAILED: $*" >&2
  exit 1
}
commit=$(git rev-parse --verify HEAD 2>/dev/null) || fail "not a git checkout with a commit"
rm -rf "$top"
mkdir -p "$top"
top=$(realpath "$top")
for copy in first second; do
  git clone --quiet --no-checkout . "$top/$copy"
  git -C "$top/$copy" checkout --quiet --detach "$commit"
  case $copy in
    first) environment="TZ=UTC LC_ALL=C" ;;
    second) environment="TZ=Pacific/Kiritimati LC_ALL=C.UTF-8" ;;
  esac
  echo "dist-reproducible: make dist of $commit in $top/$copy ($environment)"
  # shellcheck disable=SC2086  # the environment is meant to split into words
  (cd "$top/$copy" && env -u SOURCE_DATE_EPOCH -u MAKEFLAGS -u MAKELEVEL $environment \
    make dist JOBS="$jobs" >"$top/$copy.log" 2>&1) ||
    { tail -n 30 "$top/$copy.log" >&2; fail "make dist in $top/$copy"; }
done

first=$top/first/build/dist
second=$top/second/build/dist
(cd "$first" && ls) >"$top/first.files"
(cd "$second" && ls) >"$top/second.files"
diff -u "$top/first.files" "$top/second.files" || fail "the two builds wrote other files"
while IFS= read -r file; do
  if ! cmp "$first/$file" "$second/$file"; then
    for built in "$first/$file" "$second/$file"; do
      echo "$built:" >&2
      case $file in
        *.deb) dpkg-deb -c "$built" >&2 ;;
        *.zip) unzip -lv "$built" >&2 ;;
        *.tar.gz) tar -tvzf "$built" >&2 ;;
      esac
    done
    fail "two builds of $commit gave different $file"
  fi
done <<EOF_FILES
$(grep -vx SHA256SUMS "$top/first.files")
SHA256SUMS
EOF_FILES

version=$(sed -n 's/^project(zenota VERSION \([0-9.]*\) .*/\1/p' "$top/first/CMakeLists.txt")
source_archive=zenota-$version.tar.gz
zip=zenota-$version-windows-x86_64.zip
printf '%s\n' SHA256SUMS "$source_archive" "zenota_${version}_amd64.deb" "zenota_${version}_arm64.deb" \
  "zenota_${version}_armhf.deb" "$zip" zenota.html | LC_ALL=C sort >"$top/expected.files"
diff -u "$top/expected.files" "$top/first.files" || fail "the release's file list"
sed 's/^[0-9a-f]*  //' "$first/SHA256SUMS" >"$top/summed.files"
grep -vx SHA256SUMS "$top/first.files" | diff -u - "$top/summed.files" || fail "what SHA256SUMS names"
(cd "$first" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS"

mkdir "$top/source"
tar -xzf "$first/$source_archive" -C "$top/source"
[ "$(ls "$top/source")" = "zenota-$version" ] || fail "$source_archive is not all in zenota-$version/"
git -C "$top/first" archive "$commit" | tar -x -C "$top/source" --one-top-level=commit
diff -r "$top/source/commit" "$top/source/zenota-$version" >/dev/null || fail "$source_archive is not the commit's tree"

for arch in amd64 arm64 armhf; do
  deb=$first/zenota_${version}_$arch.deb
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "$deb is not for $arch"
  lintian --pedantic --display-info --display-experimental --fail-on error,warning "$deb" ||
    fail "lintian on $deb"
done

unzip -Z1 "$first/$zip" | LC_ALL=C sort >"$top/zip.files"
printf '%s\n' LICENSE.txt README.txt zenota.exe | diff -u - "$top/zip.files" || fail "the zip's file list"
for text in README.txt LICENSE.txt; do
  unzip -p "$first/$zip" "$text" >"$top/$text"
  [ -s "$top/$text" ] || fail "$text is empty"
  if tr -d '\r' <"$top/$text" | LC_ALL=C grep -q '[^ -~]'; then fail "$text is not plain ASCII"; fi
  awk 'BEGIN { RS = "\n" } !/\r$/ { bad = 1 } END { exit bad }' "$top/$text" ||
    fail "a line of $text does not end with CR LF"
  [ "$(tail -c 2 "$top/$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$text does not end with CR LF"
done

for copy in first second; do
  if grep -qF "$top/$copy" "$first/zenota.html"; then fail "zenota.html names the folder $top/$copy"; fi
done

echo "dist-reproducible: both builds give the same bytes:"
cat "$first/SHA256SUMS"
rm -rf "$top"
