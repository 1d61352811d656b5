#!/bin/sh
# Compiles every source file of the program for Linux on musl, as the
# nearest check here of a C library without glibc's extensions (the BSDs'
# and macOS's have none of off64_t, struct flock64 or fcntl64 either):
# clang's --target=x86_64-linux-musl over musl's headers (Debian's musl-dev)
# and libc++'s, compile only, as Debian has no libc++ built for musl to
# link with. The POSIX layer is compiled a second time the ways of the
# systems without open files' record locks and with select's wait.
# Warnings are errors. `make musl-compile`; CI runs it.
#
#   sh scripts/musl-compile.sh [JOBS]
set -eu
cd "$(dirname "$0")/.."
jobs=${1:-2}
cxx=${CXX_MUSL:-clang++-16}
musl=/usr/include/x86_64-linux-musl
libcxx=/usr/lib/llvm-16/include/c++/v1
[ -d "$musl" ] || { echo "musl-compile: no $musl (Debian package musl-dev)" >&2; exit 1; }
[ -d "$libcxx" ] || { echo "musl-compile: no $libcxx (Debian package libc++-16-dev)" >&2; exit 1; }
resource=$("$cxx" -print-resource-dir)

# Only the compiler's own headers, libc++'s and musl's: none of glibc's.
flags="--target=x86_64-linux-musl -std=c++20 -fsyntax-only -nostdinc -nostdinc++"
flags="$flags -isystem $libcxx -isystem $resource/include -isystem $musl -D_LIBCPP_HAS_MUSL_LIBC"
flags="$flags -D_FILE_OFFSET_BITS=64 -DZENOTA_VERSION=\\\"0\\\" -Isrc"
flags="$flags -Wall -Wextra -Wpedantic -Werror -ffp-contract=off -fno-fast-math"

compile() {
  # $1: extra definitions; the rest: the files.
  extra=$1
  shift
  # shellcheck disable=SC2086
  printf '%s\n' "$@" | xargs -P "$jobs" -I '{}' sh -c "$cxx $flags $extra '{}' || exit 255"
}

sources=$(find src -name '*.cpp' ! -path 'src/platform/windows/*' ! -path 'src/platform/web/*' | sort)
# shellcheck disable=SC2086
compile "" $sources
# shellcheck disable=SC2086
compile "-DZENOTA_NO_OFD_LOCKS=1 -DZENOTA_SELECT_WAIT=1" $(find src/platform/posix -name '*.cpp' | sort)
echo "musl-compile: $(echo "$sources" | wc -l) files against musl's headers, the POSIX layer twice"
