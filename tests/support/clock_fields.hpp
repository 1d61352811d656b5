#pragma once
// A time of day as the table shows it, from its seconds.

#include <cstdint>

#include "common/real.hpp"
#include "common/sidereal_time.hpp"

namespace zenota::testing_support {

// The whole hours, minutes and seconds of seconds_of_day, in [0, 86400).
inline SiderealTime clock_fields(std::int32_t seconds_of_day) {
  const std::int32_t hours = seconds_of_day / 3600;
  const std::int32_t minutes = seconds_of_day / 60 % 60;
  const std::int32_t seconds = seconds_of_day % 60;
  return {Real{static_cast<double>(hours)}, Real{static_cast<double>(minutes)},
          Real{static_cast<double>(seconds)}};
}

}  // namespace zenota::testing_support
