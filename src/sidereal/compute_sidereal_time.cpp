/*
 * Chains the date stage, the UT part and the longitude part into the local sidereal time of one
 * record, holding no state.
 */
#include "sidereal/compute_sidereal_time.hpp"

#include "sidereal/greenwich_sidereal_time_at_0h.hpp"
#include "sidereal/time_of_day.hpp"

namespace zenota {

SiderealTime compute_sidereal_time(const RunParameters& p) {
  return local_sidereal_time(greenwich_sidereal_time_at_0h(p.den, p.mesic, p.rok),
                             ut_sidereal_hours(p.hodina, p.minuta),
                             longitude_hours(p.zemepisna_delka));
}

}  // namespace zenota
