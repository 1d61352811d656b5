#pragma once
// Local mean sidereal time of one instant.

#include <cstdint>

#include "common/run_parameters.hpp"
#include "common/sidereal_time.hpp"

namespace zenota {

// Local mean sidereal time at hodina:minuta UT of den.mesic.rok, at
// longitude zemepisna_delka (degrees, east positive).
// Given:    p  the run record; only den, mesic, rok, hodina, minuta and
//              zemepisna_delka are read
// Returned: whole hours [0, 23], whole minutes [0, 59], seconds rounded to
//           the nearest whole second, halves up, [0, 59]: a rounded 60 is
//           carried into the minutes, 60 minutes into the hours, 24 hours
//           wrap to 0
// Source:   Julian date from julian_date; Greenwich mean sidereal time at
//           0h UT from the IAU 1982 expression in hours, advanced by the
//           UT times 1.0027379093 sidereal hours per solar hour.
// Every named quantity is stored as a Real (failure 205 on overflow, only
// for absurd years) after being evaluated in extended precision, in this
// order: julian_date; T = (jd - 2451545) / 36525; gmst0 = T * 2400.05133691
// + 6.697374558 + 0.0000258622 * T * T - 0.0000000017 * T * T * T, reduced
// into [0, 24); gmst = gmst0 + (hodina + minuta / 60) * 1.0027379093; lst =
// gmst + zemepisna_delka / 360 * 24, reduced into [0, 24); hours = Int(lst);
// minutes = Int((lst - hours) * 60); seconds = Int(((lst - hours) * 60 -
// minutes) * 60 + 0.5).
SiderealTime compute_sidereal_time(const RunParameters& p);

// The two stages of compute_sidereal_time, for callers that step through
// many instants of one date: the result is identical, bit for bit.
//
// Greenwich mean sidereal time at 0h UT of den.mesic.rok, in hours, reduced
// into [0, 24): gmst0 above.
Real greenwich_sidereal_time_at_0h(Real den, Real mesic, Real rok);
// Local mean sidereal time at hodina:minuta UT of the day whose gmst0 is
// given, at longitude zemepisna_delka (degrees, east positive).
SiderealTime local_sidereal_time(Real gmst0, std::uint8_t hodina, std::uint8_t minuta,
                                 Real zemepisna_delka);

// The carry of a rounded 60 seconds into minutes and hours, and of 24 hours
// to 0; other values are returned unchanged.
SiderealTime carry_rounded_seconds(SiderealTime t);

}  // namespace zenota
