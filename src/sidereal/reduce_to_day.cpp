#include "sidereal/reduce_to_day.hpp"

#include <cmath>

#include "sidereal/constants.hpp"
#include "sidereal/sidereal_step.hpp"

namespace zenota {

using sidereal::kHoursPerDay;

Real reduce_to_day(Real h) {
  // fmod is exact: the remainder of a stored value by 24 is representable,
  // and it keeps the sign of h, in (-24, 24).
  const long double remainder = std::fmod(static_cast<long double>(h), kHoursPerDay);
  if (remainder >= 0) return Real{remainder, at(sidereal::SiderealStep::reduction)};
  const Real raised{remainder + kHoursPerDay, at(sidereal::SiderealStep::reduction)};
  return raised < kHoursPerDay ? raised : Real{};
}

}  // namespace zenota
