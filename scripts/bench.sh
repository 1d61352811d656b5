#!/bin/sh
# The benchmarks of `make bench`, run from a build directory (default
# build/test): every row benchmark, then the whole runs paired with the
# floor; last the figures that bench/README.md explains, one line each.
#
#   sh scripts/bench.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."

build=${1:-build/test}
log=$(mktemp "${TMPDIR:-/tmp}/zenota-bench.XXXXXX")
trap 'rm -f "$log"' EXIT INT TERM

# Nine repetitions of each row benchmark, their median and spread (cv);
# the process benchmark sets its own pairs.
"$build/bench/zenota_bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true |
  tee "$log"
"$build/bench/zenota_process_bench" | tee -a "$log"

# A counter of a benchmark's median line: figure BENCHMARK COUNTER
figure() {
  sed -n "s/^$1.*_median .*$2=\([0-9.]*\).*/\1/p" "$log" | head -n 1
}
echo
echo "The figures (medians; bench/README.md):"
echo "  row loop, the program's own work:  $(figure BM_RowLoop ns_per_row) ns a row"
echo "  the same rows into a file, the kernel's work too:  $(figure BM_TableRows ns_per_row) ns a row"
echo "  145 rows, whole run:  $(figure 'BM_ZenotaAgainstFloor\/145\/' times_floor) times the floor"
echo "  65535 rows, whole run:  $(figure 'BM_ZenotaAgainstFloor\/65535\/' times_floor) times the floor"
