#pragma once
// Julian date of 0h UT of a calendar date.

#include "common/real.hpp"

namespace zenota {

// +1 when x is greater than zero, otherwise -1 (sign_of(0) is -1).
Real sign_of(Real x);

// Whole days to add to the published integer-part formula so that it gives
// the proleptic Gregorian Julian date. The formula is exact from 1 March 1800
// to 28 February 2100, where this is exactly 0; outside that window it
// counts 1800, 2100, 2200, ... as leap years and truncates negative years
// where the calendar floors them.
// Given:    mesic  month; rok  year
// Returned: days; 0 unless mesic is a whole number in 1..12 and rok a whole
//           number with |rok| <= kCorrectedYearLimit (any other input keeps
//           the formula as it stands)
Extended calendar_correction(Real mesic, Real rok) noexcept;
inline constexpr Extended kCorrectedYearLimit = 1e9;

// The part of julian_date that depends on mesic and rok alone, which a
// table run forms once for all its dates (only den changes): the formula's
// whole days, calendar_correction included, and the sign of its sign term.
struct MonthDays {
  Extended whole_days;  // days, not stored
  Real sign;            // sign_of(100 rok + mesic - 190002.5), that term stored
};
MonthDays month_days(Real mesic, Real rok);

// Julian date of 0h UT of day den of month mesic of year rok, in days.
// Source: the integer-part formula for Gregorian dates of the Almanac for
//   Computers (without its UT/24 term), evaluated left to right in extended
//   precision, plus calendar_correction.
// The result is linear in den: day 32 of January is 1 February, and a
// fractional den shifts it by that fraction of a day. Fractional or
// out-of-range months and years go through the formula unchanged.
// Fails with 205 only for absurd years (|rok| of the order of 10^36).
Real julian_date(Real den, Real mesic, Real rok);

// The same from den and month_days(mesic, rok), bit for bit.
Real julian_date(Real den, const MonthDays& month);

}  // namespace zenota
