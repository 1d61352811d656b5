#!/bin/sh
# Runs clang-tidy-14 with the repository's .clang-tidy over every file in the
# compile commands of a build directory (default build/tidy), in parallel;
# fails when there is any finding (the configuration makes every warning an
# error).
#
#   sh scripts/tidy.sh [BUILD_DIR [JOBS]]
set -eu
cd "$(dirname "$0")/.."

build=${1:-build/tidy}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
[ -f "$build/compile_commands.json" ] ||
  { echo "tidy: no $build/compile_commands.json; run: cmake --preset tidy" >&2; exit 1; }

log=$(mktemp "${TMPDIR:-/tmp}/zenota-tidy.XXXXXX")
trap 'rm -f "$log"' EXIT INT TERM
status=0
run-clang-tidy-14 -quiet -clang-tidy-binary clang-tidy-14 -p "$build" -j "$jobs" >"$log" 2>&1 ||
  status=$?
# run-clang-tidy-14 always asks for colours; the log is read as text. Keep
# the findings with their source lines, not the command lines and counts.
sed 's/\x1b\[[0-9;]*m//g' "$log" |
  grep -v -e '^clang-tidy-14 ' -e '^[0-9]* warnings\? generated\.$' -e '^Suppressed [0-9]* warnings' \
    -e '^Use -header-filter=' || true
if [ "$status" -ne 0 ]; then
  echo "tidy: findings above ($(grep -c 'error: ' "$log" || true) in all)" >&2
  exit 1
fi
echo "tidy: no findings"
