#pragma once
// When a right ascension is on the meridian: the UT second at which the
// sidereal clock (sidereal_clock.hpp) reaches it.

#include <cstdint>
#include <optional>

#include "common/extended.hpp"

namespace zenota {

// The first whole second s >= from_second (seconds of UT since 1970-01-01
// 0h UT) at which the clock sidereal_seconds_at(s, longitude_term) has
// reached right_ascension (seconds of sidereal time, [0, 86400), taken to
// the nearest whole second as the clock shows it, halves up, 86400 as 0, so
// that the second lies within one of the instant the sidereal time equals
// it; the clock's seconds are rounded the same way): where the
// clock's distance past the right ascension, taken into [-43200, 43200)
// seconds, is below zero at s - 1 and at least zero at s. The clock passes
// a right ascension once a sidereal day (86164.1 s); its rounded seconds
// step by one or two a second, so a skipped value is passed too. nullopt
// when that second lies beyond kClockSecondsLimit, when from_second - 1
// lies outside it, for a right ascension outside [0, 86400), or for a
// longitude term beyond kTransitLongitudeLimit (a longitude beyond 3.9
// million degrees), where the 40-bit store of lst holds the time more
// coarsely than the search allows (and from about 2e9 degrees the clock
// stands still, as the table's rows do).
//
// Found by the clock itself, about six readings a transit: from a second
// whose clock is d seconds short of the right ascension, the clock reaches
// it no sooner than floor((d - 2) / 1.0027379093) seconds later (the
// rounded readings are within half a second of the sidereal time, whose
// step across a midnight, the next day's gmst0 against the day's, stays
// below 0.1 s within the clock's range, and the store of lst, below 2^19 h,
// within 2^-21 h), so the search jumps there and reads again, and steps one
// second at a time over the last two.
inline constexpr Extended kTransitLongitudeLimit = 0x1p18;  // hours: lst below 2^19 h

std::optional<std::int64_t> next_meridian_transit(std::int64_t from_second, Extended longitude_term,
                                                  double right_ascension);

}  // namespace zenota
