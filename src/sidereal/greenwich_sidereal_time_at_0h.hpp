#pragma once
// Greenwich mean sidereal time at 0h UT: the date stage of the sidereal
// time, which a table run computes once a day.

#include "common/real.hpp"
#include "sidereal/julian_date.hpp"

namespace zenota {

// Greenwich mean sidereal time at 0h UT of a date, IAU 1982 model.
//
// Given:
//   den    day of the month, days; counts on from the first of the month,
//          so a day past the month's end or a fraction of a day shifts the
//          date by as many days
//   mesic  month, 1..12 (other values go through the date formula as they
//          are)
//   rok    year, proleptic Gregorian calendar
// Returned:
//   hours, reduced into [0, 24) (reduce_to_day)
// Each named quantity is evaluated in Extended and stored as a Real:
//   jd = julian_date(den, mesic, rok)
//   T = (jd - 2451545) / 36525, Julian centuries of UT from J2000.0
//   gmst0 = T * 2400.05133691 + 6.697374558 + 0.0000258622 * T * T
//           - 0.0000000017 * T * T * T, hours, then reduced into [0, 24)
// Source: the IAU 1982 expression of GMST at 0h UT (Aoki et al. 1982),
//   24110.54841 s + 8640184.812866 s T + 0.093104 s T^2 - 6.2e-6 s T^3,
//   divided by 3600 s/h and rounded to the digits above; the date by the
//   integer-part formula of the Almanac for Computers (julian_date).
// Valid range: any date gives a time of day; the calendar is exact for whole
//   years with |rok| <= 10^9 and whole months 1..12. Against ERFA's
//   eraGmst82 (UT1 = UT) the result agrees to about 6e-5 s from 1700 to
//   2300; further out the 40-bit stores of T and of gmst0 before its
//   reduction grow with |T| (about 1e-3 s at the years -4000 and 10000).
//   Fails with 205 only for absurd years (|rok| of the order of 10^36),
//   where a stored quantity overflows.
Real greenwich_sidereal_time_at_0h(Real den, Real mesic, Real rok);

// The same from den and month_days(mesic, rok), bit for bit: the dates of a
// table run, whose month and year never change, share the month's part.
Real greenwich_sidereal_time_at_0h(Real den, const MonthDays& month);

}  // namespace zenota
