#include "sidereal/reduce_to_day.hpp"

#include "common/clock.hpp"
#include "sidereal/sidereal_step.hpp"

namespace zenota {

namespace {

constexpr Extended kDay = kHoursPerDay;  // hours

// Below this magnitude the quotient h / 24 is an exact Extended integer
// after flooring, 24 times it is exact, and a floor off by one from the
// rounded reciprocal is put right by one step.
constexpr Extended kQuotientLimit = 0x1p60;
constexpr Extended kDaysPerHour = Extended{1} / kDay;

// h - 24 * floor(h / 24) exactly, in (-24, 24) before the last step of 24,
// which is the same rounded step the stepwise rule ends with.
Extended remainder_of_day(Extended h) {
  if (fabs(h) >= kQuotientLimit) return fmod(h, kDay);  // exact, sign of h
  const Extended days = h * kDaysPerHour;               // the whole part may be one off
  const Extended whole = Int(days);
  const Extended below = whole > days ? whole - 1 : whole;  // floor
  Extended r = h - kDay * below;                            // exact, in (-24, 48)
  if (r >= kDay) r -= kDay;                                 // exact
  return r;
}

}  // namespace

Real reduce_to_day(Real h) {
  if (h >= 0 && h < kDay) return h;
  const Extended remainder = remainder_of_day(h);
  const Real reduced{remainder < 0 ? remainder + kDay : remainder,
                     at(sidereal::SiderealStep::reduction)};
  // Just below 24 may round up to it.
  return reduced < kDay ? reduced : Real{};
}

}  // namespace zenota
