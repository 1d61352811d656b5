#pragma once
// The two stages of compute_sidereal_time, for callers that step through
// many instants: the date stage depends only on the date, and the terms of
// the time-of-day stage each on one input. Put together as
//
//   local_sidereal_time(greenwich_sidereal_time_at_0h(den, mesic, rok),
//                       ut_sidereal_hours(hodina, minuta),
//                       longitude_hours(zemepisna_delka))
//
// they give compute_sidereal_time of the same inputs, bit for bit.
//
// The time-of-day stage runs for every table row, so it is defined here, to
// be compiled into its caller.

#include <bit>
#include <cmath>
#include <cstdint>

#include "common/real.hpp"
#include "common/sidereal_time.hpp"
#include "sidereal/constants.hpp"
#include "sidereal/reduce_to_day.hpp"
#include "sidereal/sidereal_step.hpp"

namespace zenota {

// Greenwich mean sidereal time at 0h UT of den.mesic.rok, hours, reduced
// into [0, 24): gmst0 of compute_sidereal_time. Fails with 205 only for
// absurd years.
Real greenwich_sidereal_time_at_0h(Real den, Real mesic, Real rok);

// An unstored Extended term (within the range of a double), held
// exactly as the sum of two doubles: hi, the nearest double, and lo, the
// rest. What a 64-bit significand has beyond its nearest 53 bits takes at
// most 11 bits, so lo is exact, and so is the Extended sum hi + lo.
struct ExtendedTerm {
  double hi = 0;
  double lo = 0;

  constexpr ExtendedTerm() = default;
  constexpr explicit ExtendedTerm(Extended x)
      : hi(static_cast<double>(x)), lo(static_cast<double>(x - static_cast<Extended>(hi))) {}
  constexpr Extended value() const { return static_cast<Extended>(hi) + lo; }
};

namespace sidereal::time_of_day {

// (hodina + minuta / 60) * 1.0027379093, in extended precision.
constexpr Extended ut_term(int hodina, int minuta) {
  return (static_cast<Extended>(hodina) + static_cast<Extended>(minuta) / kMinutesPerHour) *
         kSiderealPerSolar;
}

// ut_term of every clock time of one day, [hodina][minuta], worked out by
// the compiler. Its Extended arithmetic rounds as the x87 does at run
// time (to nearest, 64-bit significand); the tests compare every entry with
// the term computed at run time.
inline constexpr int kTabulatedHours = 24;
inline constexpr int kTabulatedMinutes = 60;
struct UtTermTable {
  ExtendedTerm term[kTabulatedHours][kTabulatedMinutes];
};
inline constexpr UtTermTable kUtTerms = [] {
  UtTermTable table;
  for (int h = 0; h < kTabulatedHours; ++h) {
    for (int m = 0; m < kTabulatedMinutes; ++m) table.term[h][m] = ExtendedTerm(ut_term(h, m));
  }
  return table;
}();

// The time-of-day stage is the chain of compute_sidereal_time's
// description with shortcuts that give its bits for every input; each says
// why. They rest on stored values having a 40-bit significand: a stored
// magnitude in [2^e, 2^(e+1)) is a whole multiple of 2^(e-39).

// x rounded to the stored format as round_to_stored rounds an exact value,
// for 0 and doubles of magnitude in [2^-128, 2^127): halves away from zero.
inline double round_to_stored_bits(double x) {
  using namespace real_detail;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  return std::bit_cast<double>((bits + kHalfDropped) & ~kDroppedMask);
}

// The store of the sum x + y (x a stored value), as the chain forms it: the
// exact sum rounded to 64 bits (to nearest, ties to even), then to 40
// (halves away from zero). That double rounding is monotonic in the exact
// sum, and on a double it is the single rounding to 40 bits. So when the
// doubles just below and just above the exact sum round to the same stored
// value, so does the sum, however close it lies to a halfway point.
//
// s = x + y.hi, added in doubles, differs from the exact sum x + y.hi +
// y.lo by the rounding of that addition (at most half an ulp of s: 2^-47 for
// |s| < 128) and by y.lo (at most half an ulp of y.hi: 2^-49 for
// |y.hi| < 32), so by less than 2^-46. With |s| in [2^-6, 128), s - 2^-45
// and s + 2^-45 are exact (2^-45 is a multiple of an ulp of s, which is
// 2^-46 at most) or, stepping up a power of two, off by half an ulp of the
// result (2^-46 at most): they stay below and above the exact sum, with the
// sign of s and far from the stored format's limits.
//
// Returns false, leaving `stored` as it was, when the two differ (a halfway
// point lies between them: for s in [2^e, 2^(e+1)) about one sum in
// 2^(e+5)) or the bounds do not hold; the caller then forms the sum in
// extended precision.
inline bool store_sum(double x, ExtendedTerm y, double& stored) {
  constexpr double kMargin = 0x1p-45;
  const double s = x + y.hi;
  const double magnitude = std::fabs(s);
  if (!(std::fabs(y.hi) < 32 && magnitude >= 0x1p-6 && magnitude < 128)) return false;
  const double below = round_to_stored_bits(s - kMargin);
  const double above = round_to_stored_bits(s + kMargin);
  if (std::bit_cast<std::uint64_t>(below) != std::bit_cast<std::uint64_t>(above)) return false;
  stored = round_to_stored_bits(s);  // the same, from a shorter chain
  return true;
}

// reduce_to_day(lst), bit for bit; one step of 24 in the common range.
// - [0, 24): lst itself, as there.
// - [24, 48): lst is a multiple of 2^-35 (2^-34 from 32), so lst - 24 is a
//   multiple of 2^-35 below 2^5: at most 40 significant bits. The
//   subtraction and the store are exact, here and in reduce_to_day.
// - [-24, -2^-9]: lst is a multiple of 2^-48, so lst + 24, in [0, 24), fits
//   the 53 bits of a double from 2^4 down to 2^-48: exact in a double and in
//   extended precision alike, and reduce_to_day forms the same sum (its
//   floor is -1, or -2 with a remainder of 24 taken back to 0 for -24) and
//   stores it; no rounding can reach 24 from 24 - 2^-9.
// Everything else, a tiny negative lst among it, where the sum rounds,
// goes through reduce_to_day.
inline Real reduce_lst_to_day(Real lst) {
  const double h = lst.as_double();
  constexpr auto kDay = static_cast<double>(kHoursPerDay);
  if (h >= 0 && h < kDay) return lst;
  if (h >= kDay && h < 2 * kDay) return Real::from_stored(h - kDay);
  if (h >= -kDay && h <= -0x1p-9) return Real::from_stored(round_to_stored_bits(h + kDay));
  return reduce_to_day(lst);
}

// The chain's hours, minutes and seconds of lst in [0, 24), carry included,
// taken from the whole seconds n = floor(3600 lst + 0.5):
// - The chain is exact up to its last sum. lst - hours drops the whole
//   hours of a multiple of 2^(e-39) below 2^(e+1), leaving a multiple k of
//   2^(e-39) with k below 2^40; the first * 60 makes k below 2^46, taking
//   the whole minutes off keeps it so, and the second * 60 makes it below
//   2^52: all within 64 bits. So the chain's seconds are Int(s + 0.5) with
//   s = 3600 lst - 3600 hours - 60 minutes exactly, in [0, 60), and s a
//   multiple of 2^(e-35) (each * 60 brings a factor 4).
// - s + 0.5 is a multiple of 2^min(e-35, -1) below 2^6: exact in 64 bits for
//   e >= -23. Below 2^-23 hours s is below 2^-11, and s + 0.5, however
//   rounded, stays below 1: the seconds are 0 there too. So the chain's
//   seconds are floor(s + 0.5) for every lst, ties (s + 0.5 whole) upward.
// - Hence n = 3600 hours + 60 minutes + seconds, with seconds in [0, 60]:
//   splitting n, 86400 taken as 0, is the carry of a rounded 60.
// - In doubles: 3600 lst = 225 * 2^4 * lst is a multiple of 2^(e-35) below
//   2^48 * 2^(e-35), exact. Adding 0.5 gives a multiple of 2^(e-35) below
//   2^(e+14) for e >= -13 (49 bits) and below 1 for e <= -14 (35 - e
//   bits): exact in 53 bits for e >= -18. Below that, lst below 2^-18
//   hours, the sum is under 0.52, however rounded. The conversion truncates
//   a non-negative value: the floor.
inline SiderealTime split_into_clock_fields(Real lst) {
  constexpr double kSecondsPerHour = 3600;
  constexpr std::uint32_t kSecondsPerDay = 86400;
  constexpr std::uint32_t kPerMinute = 60;
  const double seconds_and_a_half = lst.as_double() * kSecondsPerHour + 0.5;  // exact, see above
  const auto whole = static_cast<std::uint32_t>(seconds_and_a_half);          // its floor
  const std::uint32_t n = whole < kSecondsPerDay ? whole : 0;                 // 86400 at most
  const std::uint32_t minutes_of_day = n / kPerMinute;
  const auto field = [](std::uint32_t v) { return Real::from_stored(static_cast<double>(v)); };
  return {field(minutes_of_day / kPerMinute), field(minutes_of_day % kPerMinute),
          field(n % kPerMinute)};
}

}  // namespace sidereal::time_of_day

// (hodina + minuta / 60) * 1.0027379093: the UT clock time in sidereal
// hours, not stored; from a table for the clock times of one day.
inline ExtendedTerm ut_sidereal_hours(std::uint8_t hodina, std::uint8_t minuta) {
  using namespace sidereal::time_of_day;
  if (hodina < kTabulatedHours && minuta < kTabulatedMinutes) return kUtTerms.term[hodina][minuta];
  return ExtendedTerm(ut_term(hodina, minuta));
}

// zemepisna_delka / 360 * 24: the longitude (degrees, east positive) in
// hours, not stored.
inline ExtendedTerm longitude_hours(Real zemepisna_delka) {
  using namespace sidereal;
  return ExtendedTerm(zemepisna_delka / kDegreesPerCircle * kHoursPerDay);
}

// The local mean sidereal time from gmst0 (hours; [0, 24) from
// greenwich_sidereal_time_at_0h) and the two terms above: gmst = gmst0 +
// ut_hours, stored; lst = gmst + longitude_term, stored and reduced into
// [0, 24); then whole hours, whole minutes and rounded seconds, with the
// carry of a rounded 60.
inline SiderealTime local_sidereal_time(Real gmst0, ExtendedTerm ut_hours,
                                        ExtendedTerm longitude_term) {
  using namespace sidereal;
  using namespace sidereal::time_of_day;
  double stored = 0;
  const Real gmst = store_sum(gmst0.as_double(), ut_hours, stored)
                        ? Real::from_stored(stored)
                        : Real{gmst0 + ut_hours.value(), at(SiderealStep::gmst)};
  const Real lst = store_sum(gmst.as_double(), longitude_term, stored)
                       ? Real::from_stored(stored)
                       : Real{gmst + longitude_term.value(), at(SiderealStep::lst)};
  return split_into_clock_fields(reduce_lst_to_day(lst));
}

}  // namespace zenota
