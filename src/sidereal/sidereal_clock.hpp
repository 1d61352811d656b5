#pragma once
// The local mean sidereal time at a UT instant, to the second: the table's
// computation with the seconds of the minute, for a clock that shows it
// every second.

#include <cstdint>

#include "common/extended.hpp"

namespace zenota {

// The instants the clock takes: whole seconds of UT since 1970-01-01 0h UT,
// within 10^8 days of it either way (the range of a JavaScript Date).
inline constexpr std::int64_t kClockSecondsLimit = 8'640'000'000'000;

// Local mean sidereal time at ut_seconds, |ut_seconds| <= kClockSecondsLimit
// (every day 86400 s), at the longitude term longitude_hours(zemepisna_delka)
// (hours, east positive), as the whole seconds of the sidereal day hours *
// 3600 + minutes * 60 + seconds, [0, 86400).
//
// The table's chain (time_of_day.hpp) with the instant's date and clock:
//   den = days since 1970-01-01 + 1 of mesic 1, rok 1970 (julian_date is
//         linear in den, and every stored jd of a whole day within the range
//         is exact, so this is the jd of the instant's date, the same bits
//         as a table row of that date whatever den, mesic and rok it was
//         written with, for a whole day)
//   gmst0 = greenwich_sidereal_time_at_0h(den, 1, 1970)
//   ut_hours = (hodina + (minuta + sekunda / 60) / 60) * 1.0027379093, in
//         Extended, not stored: at sekunda = 0 the bits of ut_sidereal_hours
//         (minuta + 0 is minuta)
//   local_sidereal_time(gmst0, ut_hours, longitude_term), the seconds rounded
//         to the nearest, halves up, with the carry.
// So at the instant of a table row whose clock is within a day (hodina < 24,
// minuta < 60: every row but a first written with a later clock) it gives
// that row's hours, minutes and seconds exactly. A first row of 30:00 or
// 0:75 is computed from the clock as given; the clock at its instant takes
// the next day's gmst0 and 6:00 (1:15), whose stores may round otherwise,
// which changes a printed second only within about 1e-5 s of a rounding tie.
// Never fails within the range: every stored quantity is far from the
// stored format's limits there, whatever the longitude term of a stored
// longitude.
std::int32_t sidereal_seconds_at(std::int64_t ut_seconds, Extended longitude_term);

}  // namespace zenota
