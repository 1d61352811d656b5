#pragma once
// One local mean sidereal time, as a table row shows it.

#include "common/real.hpp"

namespace zenota {

struct SiderealTime {
  Real hours;    // whole hours, 0..23
  Real minutes;  // whole minutes, 0..59
  Real seconds;  // whole seconds, 0..59 (a rounded 60 is carried into the minutes)
};

}  // namespace zenota
