#pragma once
// Reduction of an hour value into one day.

#include "common/real.hpp"

namespace zenota {

// h - 24 * floor(h / 24), in hours, stored: the value brought into [0, 24).
// Equal bit for bit to stepping by 24 (subtract while >= 24, add while < 0,
// storing each step) wherever those steps are exact, which covers every
// |h| < 2^43; unlike stepping it takes constant time for any h, and it never
// returns 24 (a tiny negative h whose h + 24 rounds to 24 gives 0).
Real reduce_to_day(Real h);

}  // namespace zenota
