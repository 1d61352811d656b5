#pragma once
// Local mean sidereal time of one instant.

#include "common/run_parameters.hpp"
#include "common/sidereal_time.hpp"

namespace zenota {

// Local mean sidereal time at hodina:minuta UT of den.mesic.rok, at
// longitude zemepisna_delka. Pure: the same record gives the same bits.
//
// Given (fields of p; cyklu is not read):
//   den              day of the month, days; counts on from the first of the
//                    month, so a day past the month's end or a fraction of a
//                    day shifts the date by as many days
//   mesic            month, 1..12
//   rok              year, proleptic Gregorian calendar
//   hodina           UT hour, hours, 0..255 (24 and more count on into the
//                    following days)
//   minuta           UT minute, minutes, 0..255
//   zemepisna_delka  geographic longitude, degrees, east positive
// Valid range: every value of the fields is accepted and gives a time of
//   day. The calendar is exact for whole years with |rok| <= 10^9 and
//   whole months 1..12 (julian_date); other months and years go through the
//   published formula as they are. Failure 205 only for absurd years
//   (|rok| of the order of 10^36), where a stored quantity overflows.
// Returned: whole hours [0, 23], whole minutes [0, 59] and the seconds
//   rounded to the nearest whole second, halves up, [0, 59]: a rounded 60 is
//   carried into the minutes, 60 minutes into the hours, 24 hours wrap to 0.
// Accuracy: the expression is the IAU 1982 Greenwich mean sidereal time in
//   hours (6.697374558 + 2400.05133691 T + 0.0000258622 T^2 - 0.0000000017
//   T^3, T in Julian centuries of UT from J2000.0) plus the UT times
//   1.0027379093 and the longitude / 15. Against ERFA's eraGmst82 (UT1 =
//   UT) plus the longitude, for whole days from 1700 to 2299, the unrounded
//   time agrees to about 6e-5 s for UT hours below 24 and 2e-4 s for UT hours
//   up to 255 (the ratio's rounded last digit adds up over ten days); a
//   printed second differs from ERFA's only within that distance of a
//   rounding tie. The 40-bit stores limit it further for dates far from
//   J2000.0 (gmst0 is stored before it is reduced into one day).
//
// The computation, which fixes every bit of the result: each named quantity
// is evaluated in extended precision (x87, 64-bit significand) and stored as
// a Real (40-bit significand, halves away from zero), in this order:
//   jd = julian_date(den, mesic, rok)
//   T = (jd - 2451545) / 36525
//   gmst0 = T * 2400.05133691 + 6.697374558 + 0.0000258622 * T * T
//           - 0.0000000017 * T * T * T, reduced into [0, 24) (reduce_to_day)
//   gmst = gmst0 + (hodina + minuta / 60) * 1.0027379093
//   lst = gmst + zemepisna_delka / 360 * 24, reduced into [0, 24)
//   hours = Int(lst)
//   minutes = Int((lst - hours) * 60)
//   seconds = Int(((lst - hours) * 60 - minutes) * 60 + 0.5)
// and then the carry of a rounded 60: the date stage
// (greenwich_sidereal_time_at_0h.hpp), then the time-of-day stage
// (time_of_day.hpp). A table run takes most rows from
// time_of_day_filter.hpp instead, which gives the same fields.
SiderealTime compute_sidereal_time(const RunParameters& p);

}  // namespace zenota
