// Cost of one table row: the sidereal time of an instant, the text of the
// row, and the rows of a whole table as the run writes them.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "run/write_rows.hpp"
#include "sidereal/compute_sidereal_time.hpp"
#include "support/scratch_directory.hpp"
#include "table/number_format.hpp"
#include "table/row_text.hpp"
#include "table/table_writer.hpp"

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

// The text of a row of fields, as the rows the chain decides have it.
void BM_RowText(benchmark::State& state) {
  RunParameters p = worked_example();
  const SiderealTime t = compute_sidereal_time(p);
  for ([[maybe_unused]] auto _ : state) {
    const RowText row(p.hodina, p.minuta, t);
    benchmark::DoNotOptimize(row.view().data());
    benchmark::ClobberMemory();
    next_instant(p);
  }
}
BENCHMARK(BM_RowText);

// The rows of the longest table as the run writes them: consecutive
// instants across 455 days, each row's sidereal time, its text, the writer
// (into zenota.txt in a scratch directory) and the clock step. One
// iteration is one table; ns_per_row is its time over its rows.
void BM_TableRows(benchmark::State& state) {
  const testing_support::ScratchDirectory scratch;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(scratch.path());
  constexpr int kRows = 65535;
  for ([[maybe_unused]] auto _ : state) {
    RunParameters p = worked_example();
    p.cyklu = kRows;
    TableWriter table;
    table.open();
    write_rows(p, table);
    table.close();
  }
  std::filesystem::current_path(previous);
  state.counters["ns_per_row"] = benchmark::Counter(
      1e-9 * kRows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
