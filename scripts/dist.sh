#!/bin/sh
# Writes the files of a release of the last commit into build/dist:
#   zenota-X.Y.Z.tar.gz                  the source, `git archive` of the commit
#   zenota_X.Y.Z_amd64.deb, _arm64.deb, _armhf.deb
#                                        the Debian packages
#   zenota-X.Y.Z-windows-x86_64.zip      zenota.exe with README.txt and LICENSE.txt
#   zenota.html                          the browser page
#   SHA256SUMS                           `sha256sum` of each, for `sha256sum -c`
# Everything but the source archive is built from that archive, unpacked in
# build/dist-build, with every date the commit's (SOURCE_DATE_EPOCH), so
# that the release's programs are those of its source and two runs of this
# from two copies of the commit give the same bytes
# (scripts/dist-reproducible.sh). Uncommitted changes are not part of it.
# Run by `make dist`; installs what the builds need first, as their make
# targets do.
set -eu
cd "$(dirname "$0")/.."

fail() {
  echo "dist: FAILED: $*" >&2
  exit 1
}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
top=$(git rev-parse --show-toplevel 2>/dev/null) && [ "$(realpath "$top")" = "$(realpath .)" ] ||
  fail "not the top of a git clone; a release is made from a clone of its commit"
commit=$(git rev-parse --verify HEAD) || fail "no commit"
version=$(git show "$commit:CMakeLists.txt" | sed -n 's/^project(zenota VERSION \([0-9.]*\) .*/\1/p')
[ -n "$version" ] || fail "no version in the commit's CMakeLists.txt"
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "dist: uncommitted changes are left out: the release is that of commit $commit"

out=build/dist
work=build/dist-build
rm -rf "$out" "$work"
mkdir -p "$out" "$work"
source_archive="zenota-$version.tar.gz"
# gzip -n: no name and no time in the gzip header; the tar entries carry the
# commit's date.
git archive --format=tar --prefix="zenota-$version/" "$commit" | gzip -9 -n >"$out/$source_archive"
tar -xzf "$out/$source_archive" -C "$work"
tree="$work/zenota-$version"

SOURCE_DATE_EPOCH=$(git show -s --format=%ct "$commit")
export SOURCE_DATE_EPOCH
# What the five builds need, one after the other (apt-get installs one at a
# time); then the builds at once, each in a build folder of its own.
targets="package package-arm64 package-armhf windows web"
make_in_tree() {
  case $1 in
    package-*) set -- package ARCH="${1#package-}" ;;
  esac
  (cd "$tree" && env -u MAKEFLAGS -u MAKELEVEL make "$@" JOBS="$jobs")
}
for target in $targets; do
  case $target in
    package-*) deps="deps-package-cross ARCH=${target#package-}" ;;
    *) deps=deps-$target ;;
  esac
  # shellcheck disable=SC2086  # the target is meant to split into words
  (cd "$tree" && env -u MAKEFLAGS -u MAKELEVEL make $deps) || fail "make $deps"
done
for target in $targets; do
  echo "dist: make $target"
  make_in_tree "$target" >"$work/$target.log" 2>&1 &
  echo $! >"$work/$target.pid"
done
failed=""
for target in $targets; do
  wait "$(cat "$work/$target.pid")" || failed="$failed $target"
done
for target in $failed; do
  tail -n 30 "$work/$target.log" >&2
done
[ -z "$failed" ] || fail "make$failed in $tree"

# the_one PATTERN: the one file that the pattern names.
the_one() {
  # shellcheck disable=SC2086  # the pattern is meant to expand
  set -- $1
  [ $# -eq 1 ] && [ -f "$1" ] || fail "not exactly one file: $*"
  printf '%s\n' "$1"
}
cp "$(the_one "$tree/build/package/zenota_${version}_*.deb")" "$out/"
for arch in arm64 armhf; do
  cp "$(the_one "$tree/build/package-$arch/zenota_${version}_$arch.deb")" "$out/"
done
cp "$(the_one "$tree/build/windows/zenota-$version-windows-x86_64.zip")" "$out/"
cp "$tree/build/web/zenota.html" "$out/zenota.html"
(cd "$out" && LC_ALL=C sha256sum -- * >SHA256SUMS.new && mv SHA256SUMS.new SHA256SUMS)
rm -rf "$work"
echo "dist: the release files of zenota $version (commit $commit) in $out:"
(cd "$out" && ls -l)
