#pragma once
// Failure locations of the sidereal-time computation: the quantity whose
// store failed, shown as the detail of area 0004.

#include <cstdint>

#include "common/run_failure.hpp"

namespace zenota::sidereal {

enum class SiderealStep : std::uint16_t {
  sign_term = 1,  // the sign term of the Julian date
  julian_date = 2,
  julian_centuries = 3,
  gmst0 = 4,
  gmst = 5,
  lst = 6,
  reduction = 7,     // a value brought into [0, 24)
  clock_fields = 8,  // hours, minutes, seconds
};

constexpr FailureArea failure_area(SiderealStep /*step*/) { return FailureArea::sidereal; }

}  // namespace zenota::sidereal
