// Cost of one table row: the sidereal time of an instant, the text of the
// row, and the rows of a whole table as the run writes them, into memory
// (the program's own work) and into a file (the kernel's share too).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "run/write_rows.hpp"
#include "sidereal/compute_sidereal_time.hpp"
#include "support/memory_file_access.hpp"
#include "support/scratch_directory.hpp"
#include "table/block_file.hpp"
#include "table/number_format.hpp"
#include "table/row_text.hpp"
#include "table/table_layout.hpp"

namespace zenota {
namespace {

RunParameters worked_example() {
  RunParameters p;
  p.den = Real{20};
  p.mesic = Real{2};
  p.rok = Real{2001};
  p.hodina = 17;
  p.minuta = 0;
  p.zemepisna_delka = Real{13.97L};
  return p;
}

// Steps the minute through the hour so that each iteration is a new instant.
void next_instant(RunParameters& p) { p.minuta = static_cast<std::uint8_t>((p.minuta + 10) % 60); }

// Both stages, as compute_sidereal_time has them.
void BM_SiderealTime(benchmark::State& state) {
  RunParameters p = worked_example();
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(compute_sidereal_time(p));
    next_instant(p);
  }
}
BENCHMARK(BM_SiderealTime);

// The text of a row from its seconds of the day, as every row has it.
void BM_RowText(benchmark::State& state) {
  std::array<char, kRowSize> text{};
  std::int32_t seconds = 12345;
  int clock = 17 * 60;
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(put_row(text.data(), clock, seconds));
    benchmark::ClobberMemory();
    seconds = (seconds + 601) % 86400;
    clock = (clock + 10) % 1440;
  }
}
BENCHMARK(BM_RowText);

constexpr int kRows = 65535;

void set_ns_per_row(benchmark::State& state) {
  state.counters["ns_per_row"] = benchmark::Counter(
      1e-9 * kRows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The program's own work on the rows of the longest table: write_rows as
// the run calls it (consecutive instants across 455 days, each row's
// seconds from the filter or the chain, its text, the block file's batches,
// the clock step), the file's bytes kept in memory. One iteration is one
// table; ns_per_row is its time over its rows.
void BM_RowLoop(benchmark::State& state) {
  testing_support::MemoryFileAccess files;
  RunParameters p = worked_example();
  p.cyklu = kRows;
  for ([[maybe_unused]] auto _ : state) {
    BlockFile table(table_layout::kFileName, files);
    table.open();
    write_rows(p, table);
    table.close();
    benchmark::DoNotOptimize(files.bytes().data());
  }
  set_ns_per_row(state);
}
BENCHMARK(BM_RowLoop)->Unit(benchmark::kMillisecond);

// The same into zenota.txt in a scratch directory: the kernel's work on
// the file too.
void BM_TableRows(benchmark::State& state) {
  const testing_support::ScratchDirectory scratch;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(scratch.path());
  RunParameters p = worked_example();
  p.cyklu = kRows;
  for ([[maybe_unused]] auto _ : state) {
    BlockFile table(table_layout::kFileName, system_file_access());
    table.open();
    write_rows(p, table);
    table.close();
  }
  std::filesystem::current_path(previous);
  set_ns_per_row(state);
}
BENCHMARK(BM_TableRows)->Unit(benchmark::kMillisecond);

// The general field formats, which the header and any row that is not a
// time of day use.
void BM_FieldFormats(benchmark::State& state) {
  RunParameters p = worked_example();
  const SiderealTime t = compute_sidereal_time(p);
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(
        format_integer(p.hodina, 2).size() + format_integer(p.minuta, 2).size() +
        format_real(t.hours, 2, 0).size() + format_real(t.minutes, 2, 0).size() +
        format_real(t.seconds, 2, 0).size());
    next_instant(p);
  }
}
BENCHMARK(BM_FieldFormats);

}  // namespace
}  // namespace zenota
