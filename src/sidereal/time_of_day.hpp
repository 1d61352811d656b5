#pragma once
// The time-of-day stage of the sidereal time: from the Greenwich sidereal
// time at 0h of a date to the local sidereal time of a UT clock time, as
// the table shows it. With the date stage,
//
//   local_sidereal_time(greenwich_sidereal_time_at_0h(den, mesic, rok),
//                       ut_sidereal_hours(hodina, minuta),
//                       longitude_hours(zemepisna_delka))
//
// is compute_sidereal_time of the same inputs, bit for bit.

#include <cstdint>

#include "common/extended.hpp"
#include "common/real.hpp"
#include "common/sidereal_time.hpp"

namespace zenota {

// (hodina + minuta / 60) * 1.0027379093: the UT clock time in sidereal
// hours, in Extended, not stored.
Extended ut_sidereal_hours(std::uint8_t hodina, std::uint8_t minuta);

// zemepisna_delka / 360 * 24: the longitude (degrees, east positive) in
// hours, in Extended, not stored.
Extended longitude_hours(Real zemepisna_delka);

// The local mean sidereal time from gmst0 (hours; [0, 24) from
// greenwich_sidereal_time_at_0h) and the two terms above, each named
// quantity stored:
//   gmst = gmst0 + ut_hours
//   lst = gmst + longitude_term, reduced into [0, 24) (reduce_to_day)
//   hours = Int(lst)
//   minutes = Int((lst - hours) * 60)
//   seconds = Int(((lst - hours) * 60 - minutes) * 60 + 0.5)
// then a rounded 60 seconds carried into the minutes, 60 minutes into the
// hours, and 24 hours taken as 0. Fails with 205 where a store overflows
// (a longitude term beyond the stored format's range).
SiderealTime local_sidereal_time(Real gmst0, Extended ut_hours, Extended longitude_term);

// The row at hodina:minuta by the chain: local_sidereal_time(gmst0,
// ut_sidereal_hours(hodina, minuta), longitude_term) as the whole seconds of
// its day, hours * 3600 + minutes * 60 + seconds, [0, 86400) (exact: each
// field is a whole number of its range). Fails as local_sidereal_time does.
std::int32_t local_sidereal_seconds(Real gmst0, std::uint8_t hodina, std::uint8_t minuta,
                                    Extended longitude_term);

}  // namespace zenota
