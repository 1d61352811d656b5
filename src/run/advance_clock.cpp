#include "run/advance_clock.hpp"

#include <cstdint>

#include "common/clock.hpp"

namespace zenota {
namespace {

constexpr int kLargestClockField = 255;  // minuta and hodina are unsigned 8-bit

enum class ClockField : std::uint16_t { minuta = 1, hodina = 2, den = 3 };

constexpr FailureArea failure_area(ClockField /*field*/) { return FailureArea::clock_step; }

}  // namespace

void advance_clock(RunParameters& p) {
  // Sums are formed in int and range-tested before they go back into the
  // 8-bit fields.
  int minuta = p.minuta + kClockStepMinutes;  // [10, 265]
  if (minuta > kLargestClockField) report_run_failure(kFailureRange, at(ClockField::minuta));
  int hodina = p.hodina;
  while (minuta >= kMinutesPerHour) {
    ++hodina;
    if (hodina > kLargestClockField) report_run_failure(kFailureRange, at(ClockField::hodina));
    minuta -= kMinutesPerHour;
  }
  while (hodina >= kHoursPerDay) {
    hodina -= kHoursPerDay;
    p.den = next_day(p.den);
  }
  p.minuta = static_cast<std::uint8_t>(minuta);  // [0, 59]
  p.hodina = static_cast<std::uint8_t>(hodina);  // [0, 23]
}

Real next_day(Real den) { return Real{den + 1, at(ClockField::den)}; }

}  // namespace zenota
