#pragma once
// The ten-minute step of the table's UT clock.

#include "common/run_parameters.hpp"

namespace zenota {

// Adds ten minutes to the record's UT clock: minuta += 10; then for each
// full 60 minutes hodina += 1 and minuta -= 60; then for each full 24 hours
// hodina -= 24 and den += 1, stored as a Real. mesic and rok never change.
// Ends the run with 201 when minuta or hodina would exceed 255, tested on
// the sum before it is stored (location area 0003, detail 1 minuta,
// 2 hodina); the store of den is located at detail 3.
void advance_clock(RunParameters& p);

// den + 1 stored, located as advance_clock's store of den: the day after
// den, of the clock step past midnight.
Real next_day(Real den);

}  // namespace zenota
