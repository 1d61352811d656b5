/*
 * Recomputes the cached sidereal time first, then records the den, mesic and rok it belongs to.
 */
#include "sidereal/date_stage_cache.hpp"

#include "sidereal/greenwich_sidereal_time_at_0h.hpp"

namespace zenota {

void DateStageCache::compute(const RunParameters& p) {
  gmst0_ = greenwich_sidereal_time_at_0h(p.den, p.mesic, p.rok);
  den_ = p.den;
  mesic_ = p.mesic;
  rok_ = p.rok;
  have_date_ = true;
}

}  // namespace zenota
