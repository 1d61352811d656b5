#pragma once
// The fast row: the rounded seconds of the local sidereal time's day worked
// out in doubles, for every row whose seconds that bound decides; the other
// rows go through the chain (time_of_day.hpp).

#include <array>
#include <cstdint>

#include "common/bit_cast.hpp"
#include "common/clock.hpp"
#include "common/real.hpp"

namespace zenota {

// The chain of a row (gmst = gmst0 + ut stored; lst = gmst + longitude
// stored and reduced into [0, 24); hours, minutes, rounded seconds and the
// carry) gives the whole seconds of the day n = floor(3600 lst + 0.5), 86400
// taken as 0: every step before the last Int is exact in 64 bits (lst - hours
// and each * 60 keep a multiple of lst's 40-bit ulp below 2^52 of it), so the
// seconds are floor(s + 0.5) of the exact s = 3600 lst - 3600 hours - 60
// minutes, and a rounded 60 carries into n itself.
//
// The filter forms, per run, e[k] = 3600 (ut + longitude) for each clock
// time of the run's day (in Extended, then to the nearest double), and per
// row t = (3600 gmst0 + 86400.5) + e[k] in doubles, formed as t + 2^20 so
// that its fraction and whole part are bits of the double. The 86400 keeps
// t positive, and a multiple of 86400 changes nothing modulo a day. So
// where t and X = 3600 lst + 86400.5 lie between the same two whole
// numbers, n = floor(t) mod 86400.
//
// Bound: |t - X| <= kErrorBound, for hodina < 24, minuta < 60 and
// |zemepisna_delka| <= 360, every gmst0 in [0, 24). There gmst0 + ut <
// 48.05 and |longitude| <= 24, so |lst| < 72.05, |e[k]| < 2^18 and t in
// (0, 2^19). The terms, in hours unless marked (half an ulp of the largest
// binade each value can reach):
//   2^-35   the store of gmst (40 bits, [32, 64))
//   2^-34   the store of lst (40 bits, [64, 128))
//   2^-36   the store of the reduction across 0, lst + 24 for lst in
//           (-24, 0) (40 bits, [16, 32)); across 24 and 48 the reduction is
//           exact (lst - 24 j is a multiple of lst's ulp below 24)
//   2^-59, 2^-58   the chain's two sums rounded to 64 bits
//   2^-59   ut + longitude rounded to 64 bits, for e[k]
//   2^-47 s its product by 3600 rounded to 64 bits (below 2^18 s)
//   2^-36 s e[k] rounded to a double
//   2^-33 s 3600 gmst0 + 86400.5 + 2^20, the day term: 3600 gmst0 is exact
//           (40 bits times the 8 of 3600), and so is the sum for gmst0 of
//           8 h or more, a multiple of 2^-36 h and so of 3600 * 2^-36 s =
//           225 * 2^-32 s; below 8 h gmst0's ulp is 2^-37 h or finer, and
//           the sum, in [2^20, 2^21), rounds to a multiple of 2^-32 s
//   2^-33 s t + 2^20 rounded to a double, in [2^20, 2^21): to a multiple
//           of 2^-32 s
// The hour terms times 3600 and the seconds terms: about 3.67e-7 s. The
// sum is not tight: the reduction's term and the whole of the lst term do
// not occur together (for lst in (-24, 0) the store of lst is within
// 2^-36 h too), so the error stays below 3.15e-7 s.
//
// A row whose t has a fraction within the margin of 0 or 1 (about 7 rows
// in ten million), and every row out of that range of inputs (an hour of
// 24 or more or a minute of 60 or more, which only the first row of a run
// can have; a longitude beyond +-360 degrees, for the whole run), is
// undecided.
//
// What it pays: the 65535-row run takes 2.65 million instructions, 23.4
// million with the chain for every row (a longitude beyond 360 degrees;
// bench/README.md says how these are counted).
class TimeOfDayFilter {
 public:
  static constexpr double kErrorBound =
      3600 * (0x1p-35 + 0x1p-34 + 0x1p-36 + 0x1p-59 + 0x1p-58 + 0x1p-59) + 0x1p-47 + 0x1p-36 +
      0x1p-33 + 0x1p-33;  // seconds; every term exact, and so is the sum
  static constexpr std::int32_t kUndecided = -1;

  // For the rows of a run that starts at minuta, at zemepisna_delka: the
  // clock times hodina:minuta of one day with minuta the same modulo the
  // clock step. `margin` (seconds) is the distance from a whole number below
  // which t is undecided; only a test sets it below kErrorBound.
  TimeOfDayFilter(std::uint8_t minuta, Real zemepisna_delka, double margin = kErrorBound);

  // The rows of one date, its part of t formed once. A small value, so
  // that a loop over the day's rows keeps it in registers.
  class Day {
   public:
    // n of the row at the run's clock step `step` of the day, [0, 144): at
    // the clock time of step * 10 + minuta % 10 minutes after 0h UT (a clock
    // time outside a day is the chain's); in [0, 86400), kUndecided where
    // the bound does not decide it.
    std::int32_t seconds_of_day(int step) const {
      const double u = day_term_ + terms_[step];  // NaN: a longitude beyond the bound
      const auto bits = bit_cast<std::uint64_t>(u);
      const auto fraction = static_cast<std::uint32_t>(bits);  // of t, in units of 2^-32 s
      if (fraction - low_ > span_) return kUndecided;
      const auto whole = static_cast<std::int32_t>((bits >> kFractionBits) & kWholeMask);  // of t
      return whole % kSecondsPerDay;
    }

   private:
    friend class TimeOfDayFilter;
    Day(double day_term, const double* terms, std::uint32_t margin)
        : day_term_(day_term),
          terms_(terms),
          low_(margin + 1),
          span_(kLastFraction - 2 * margin - 1) {}
    double day_term_;  // 3600 gmst0 + 86400.5 + 2^20, within 2^-33 s (the bound above)
    const double* terms_;
    // A fraction is decided when fraction - low_ <= span_: in (margin, 2^32 - margin).
    std::uint32_t low_;
    std::uint32_t span_;
  };

  // The rows of the date whose gmst0 (hours, [0, 24)) is given.
  Day day(Real gmst0) const {
    return {gmst0.as_double() * kSecondsPerHour + kShiftedHalf, terms_.data(), margin_};
  }

 private:
  // u = t + 2^20 lies in [2^20, 2^21), where a double's last 32 bits are
  // the fraction of t in units of 2^-32 s and the 20 above them its whole
  // seconds.
  static constexpr int kFractionBits = 32;
  static constexpr double kShiftedHalf = 0x1p20 + kSecondsPerDay + 0.5;
  static constexpr std::uint64_t kWholeMask = (std::uint64_t{1} << 20) - 1;
  static constexpr std::uint32_t kLastFraction = 0xffffffff;

  // The margin in units of 2^-32 s, rounded up: a row is decided when its
  // fraction lies in (margin_, 2^32 - margin_).
  std::uint32_t margin_;
  // e[k] of the run's clock times, one a clock step, by (hodina * 60 +
  // minuta) / 10; all NaN, whose u has a fraction of 0, for a longitude
  // beyond the bound. One entry a clock step rather than a minute, so that
  // the filter takes 1.2 KB of the stack instead of 11.5: the 65535-row run
  // has 46 page faults, 48 with one a minute (perf stat -e page-faults).
  // Asked by the step itself, which the row loop counts: a division of the
  // minute a row would cost 0.71 million of the run's instructions.
  std::array<double, kClockStepsPerDay> terms_;
};

}  // namespace zenota
