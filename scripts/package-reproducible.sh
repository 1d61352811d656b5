#!/bin/sh
# Checks that the Debian package is reproducible: exports the last commit
# twice with `git archive` (no .git, every file dated by the commit), builds
# the package in each with the package preset, the second time in another
# time zone and locale, and fails unless the two .deb files are the same
# bytes. Uncommitted changes are not part of the check.
#
#   REPRODUCIBLE_BUILD  where the two exports go (default build/reproducible)
#   PACKAGE_ARCH        cross-build the package for this architecture
#                       (arm64, armhf; cmake/linux-cross.cmake) instead
set -eu
cd "$(dirname "$0")/.."

top=${REPRODUCIBLE_BUILD:-build/reproducible}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
fail() {
  echo "package-reproducible: FAILED: $*" >&2
  exit 1
}

commit=$(git rev-parse --verify HEAD 2>/dev/null) || fail "not a git checkout with a commit"
configure="cmake --preset package && cmake --build --preset package -j $jobs"
if [ -n "${PACKAGE_ARCH:-}" ]; then
  configure="cmake -S . -B build/package -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake \
    -DZENOTA_CROSS_ARCH=$PACKAGE_ARCH -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DZENOTA_STATIC=OFF -DZENOTA_DEBIAN_BUILD_FLAGS=ON &&
    cmake --build build/package -j $jobs --target package"
fi
rm -rf "$top"
for copy in first second; do
  mkdir -p "$top/$copy"
  git archive --format=tar "$commit" | tar -x -C "$top/$copy"
  case $copy in
    first) environment="TZ=UTC LC_ALL=C" ;;
    second) environment="TZ=Pacific/Kiritimati LC_ALL=C.UTF-8" ;;
  esac
  echo "package-reproducible: building $commit in $top/$copy ($environment)"
  # The date comes from the export, not from the caller's environment.
  # shellcheck disable=SC2086  # the environment is meant to split into words
  (cd "$top/$copy" && env -u SOURCE_DATE_EPOCH $environment sh -c "$configure" >build.log 2>&1) ||
    { tail -n 30 "$top/$copy/build.log" >&2; fail "the package build in $top/$copy"; }
done

set -- "$top"/first/build/package/zenota_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "no single .deb in $top/first/build/package"
first=$1
set -- "$top"/second/build/package/zenota_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "no single .deb in $top/second/build/package"
second=$1
if ! cmp "$first" "$second"; then
  for deb in "$first" "$second"; do
    echo "$deb:" >&2
    dpkg-deb -c "$deb" >&2
  done
  fail "two builds of $commit gave different packages"
fi
echo "package-reproducible: both builds give $(basename "$first"), sha256 $(sha256sum <"$first" | cut -d' ' -f1)"
rm -rf "$top"
