// Cost of one table row: the sidereal time of an instant and the text of the
// row's five numbers.

#include <benchmark/benchmark.h>

#include <string>

#include "sidereal/compute_sidereal_time.hpp"
#include "table/number_format.hpp"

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

std::size_t format_row(const RunParameters& p, const SiderealTime& t) {
  return format_integer(p.hodina, 2).size() + format_integer(p.minuta, 2).size() +
         format_real(t.hours, 2, 0).size() + format_real(t.minutes, 2, 0).size() +
         format_real(t.seconds, 2, 0).size();
}

// Steps the minute through the hour so that each iteration is a new instant.
void next_instant(RunParameters& p) { p.minuta = static_cast<std::uint8_t>((p.minuta + 10) % 60); }

void BM_SiderealTime(benchmark::State& state) {
  RunParameters p = worked_example();
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(compute_sidereal_time(p));
    next_instant(p);
  }
}
BENCHMARK(BM_SiderealTime);

void BM_FormatRow(benchmark::State& state) {
  RunParameters p = worked_example();
  const SiderealTime t = compute_sidereal_time(p);
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(format_row(p, t));
    next_instant(p);
  }
}
BENCHMARK(BM_FormatRow);

void BM_SiderealTimeAndFormatRow(benchmark::State& state) {
  RunParameters p = worked_example();
  for ([[maybe_unused]] auto _ : state) {
    const SiderealTime t = compute_sidereal_time(p);
    benchmark::DoNotOptimize(format_row(p, t));
    next_instant(p);
  }
}
BENCHMARK(BM_SiderealTimeAndFormatRow);

// The table run computes the date's stage once per day and the time-of-day
// stage for every row.
void BM_TimeOfDayStageAndFormatRow(benchmark::State& state) {
  RunParameters p = worked_example();
  const Real gmst0 = greenwich_sidereal_time_at_0h(p.den, p.mesic, p.rok);
  for ([[maybe_unused]] auto _ : state) {
    const SiderealTime t = local_sidereal_time(gmst0, p.hodina, p.minuta, p.zemepisna_delka);
    benchmark::DoNotOptimize(format_row(p, t));
    next_instant(p);
  }
}
BENCHMARK(BM_TimeOfDayStageAndFormatRow);

}  // namespace
}  // namespace zenota
