// Cost of one table row: the sidereal time of an instant and the text of
// the row.

#include <benchmark/benchmark.h>

#include <string>

#include "sidereal/compute_sidereal_time.hpp"
#include "sidereal/run_sidereal_time.hpp"
#include "table/number_format.hpp"
#include "table/row_text.hpp"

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

// The table run computes the date's stage once per day and the time-of-day
// stage for every row.
void BM_TimeOfDayStage(benchmark::State& state) {
  RunParameters p = worked_example();
  RunSiderealTime sidereal;
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(sidereal.compute_sidereal_time(p));
    next_instant(p);
  }
}
BENCHMARK(BM_TimeOfDayStage);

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

// The work of one row of the table run, short of copying it to the file.
void BM_TimeOfDayStageAndRowText(benchmark::State& state) {
  RunParameters p = worked_example();
  RunSiderealTime sidereal;
  for ([[maybe_unused]] auto _ : state) {
    const RowText row(p.hodina, p.minuta, sidereal.compute_sidereal_time(p));
    benchmark::DoNotOptimize(row.view().data());
    benchmark::ClobberMemory();
    next_instant(p);
  }
}
BENCHMARK(BM_TimeOfDayStageAndRowText);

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
