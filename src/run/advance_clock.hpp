#pragma once
// The ten-minute step of the table's UT clock.

#include "common/run_parameters.hpp"

namespace zenota {

// minuta += 10; each full 60 minutes carried into hodina; each full 24 hours
// carried into den (stored as a Real). Ends the run with 201 when minuta or
// hodina would exceed 255 (location area 0003, detail 1 minuta, 2 hodina).
void advance_clock(RunParameters& p);

}  // namespace zenota
