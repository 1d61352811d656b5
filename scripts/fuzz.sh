#!/bin/sh
# Runs every fuzz target for a bounded time from a copy of its seed corpus in
# fuzz/corpus/, so that a run never writes into the repository, and fails
# when a target finds a crash or a property that does not hold.
#
#   FUZZ_SECONDS   seconds per target (default 60)
#   FUZZ_BUILD     the build directory of the fuzz preset (default build/fuzz)
#   FUZZ_TARGETS   the targets to run (default: all three)
#
# A failing input is kept in $FUZZ_BUILD/artifacts/<target>/; replay it with
#   $FUZZ_BUILD/fuzz/fuzz_<target> $FUZZ_BUILD/artifacts/<target>/crash-...
# Each run's log is $FUZZ_BUILD/logs/<target>.log.
set -eu
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD:-build/fuzz}
targets=${FUZZ_TARGETS:-"convert_real_argument convert_integer_argument format_real"}

work=$(mktemp -d "${TMPDIR:-/tmp}/zenota-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

failed=""
for target in $targets; do
  binary="$build/fuzz/fuzz_$target"
  if [ ! -x "$binary" ]; then
    echo "fuzz: $binary is missing; build it with: cmake --preset fuzz && cmake --build --preset fuzz" >&2
    exit 1
  fi
  corpus="$work/$target"
  mkdir -p "$corpus" "$build/artifacts/$target" "$build/logs"
  cp fuzz/corpus/"$target"/* "$corpus"/
  # The real argument's digit limit (12000 significant digits) lies beyond
  # libFuzzer's default input length of 4096 bytes.
  case $target in
    convert_real_argument) max_len=16384 ;;
    *) max_len=4096 ;;
  esac
  log="$build/logs/$target.log"
  echo "fuzz: $target for ${seconds} s"
  if "$binary" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target/" "$corpus" >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" |
      sed "s/^/fuzz: $target: /"
  else
    echo "fuzz: $target FAILED; the end of $log:" >&2
    tail -n 40 "$log" >&2
    failed="$failed $target"
  fi
done

if [ -n "$failed" ]; then
  echo "fuzz: failing targets:$failed" >&2
  exit 1
fi
echo "fuzz: all targets ran ${seconds} s without a failure"
