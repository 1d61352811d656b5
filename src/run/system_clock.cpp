#include "run/system_clock.hpp"

#include <time.h>

namespace zenota {
namespace {

constexpr int kTmYearOrigin = 1900;  // struct tm counts years from 1900
constexpr int kTmMonthOrigin = 1;    // ... and months from 0

}  // namespace

ClockReading read_system_clock() {
  const time_t now = ::time(nullptr);
  struct tm utc {};
  // gmtime_r fails only for a year beyond int, which no clock shows; the
  // reading then keeps its initial values.
  if (::gmtime_r(&now, &utc) == nullptr) return ClockReading{};
  return ClockReading{
      .day = utc.tm_mday,
      .month = utc.tm_mon + kTmMonthOrigin,
      .year = utc.tm_year + kTmYearOrigin,
      .hour = utc.tm_hour,
  };
}

}  // namespace zenota
