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

. scripts/two-exports.sh
configure="cmake --preset package && cmake --build --preset package -j $jobs"
if [ -n "${PACKAGE_ARCH:-}" ]; then
  configure="cmake -S . -B build/package -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake \
    -DZENOTA_CROSS_ARCH=$PACKAGE_ARCH -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DZENOTA_STATIC=OFF -DZENOTA_DEBIAN_BUILD_FLAGS=ON &&
    cmake --build build/package -j $jobs --target package"
fi
build_two_exports "$top" "$configure"
first=$(the_one "$top/first/build/package/zenota_*.deb")
second=$(the_one "$top/second/build/package/zenota_*.deb")
same_bytes_or_fail "$first" "$second" "dpkg-deb -c" packages
echo "package-reproducible: both builds give $(basename "$first"), sha256 $(sha256sum <"$first" | cut -d' ' -f1)"
rm -rf "$top"
