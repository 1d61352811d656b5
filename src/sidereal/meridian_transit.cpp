#include "sidereal/meridian_transit.hpp"

#include <cmath>

#include "common/clock.hpp"
#include "sidereal/sidereal_clock.hpp"

namespace zenota {

namespace {

constexpr std::int32_t kHalfDay = kSecondsPerDay / 2;
// Sidereal seconds per UT second (1.0027379093), as a double: the jump need
// only stay short of the transit.
constexpr double kSiderealPerSolarSecond = 1.0027379093;

// The clock's distance past the right ascension, [-43200, 43200).
std::int32_t distance_past(std::int32_t clock, std::int32_t right_ascension) {
  std::int32_t d = clock - right_ascension;  // (-86400, 86400)
  if (d < -kHalfDay) d += kSecondsPerDay;
  if (d >= kHalfDay) d -= kSecondsPerDay;
  return d;
}

}  // namespace

std::optional<std::int64_t> next_meridian_transit(std::int64_t from_second, Extended longitude_term,
                                                  double right_ascension) {
  if (!(right_ascension >= 0 && right_ascension < kSecondsPerDay)) return std::nullopt;
  if (!(fabs(longitude_term) <= kTransitLongitudeLimit)) return std::nullopt;
  if (from_second - 1 < -kClockSecondsLimit || from_second > kClockSecondsLimit) {
    return std::nullopt;
  }
  const auto target = static_cast<std::int32_t>(std::floor(right_ascension + 0.5)) % kSecondsPerDay;
  const auto past = [&](std::int64_t s) {
    return distance_past(sidereal_seconds_at(s, longitude_term), target);
  };
  std::int64_t s = from_second;
  std::int32_t before = past(s - 1);
  for (;;) {
    const std::int32_t at = past(s);
    if (before < 0 && at >= 0) return s;
    // Sidereal seconds still to go: the whole day when it has been reached
    // already.
    const std::int32_t short_of = at < 0 ? -at : kSecondsPerDay - at;
    const auto jump = static_cast<std::int64_t>((short_of - 2) / kSiderealPerSolarSecond);
    if (jump > 1) {
      s += jump;
      if (s > kClockSecondsLimit) return std::nullopt;
      before = past(s - 1);
    } else {
      ++s;
      if (s > kClockSecondsLimit) return std::nullopt;
      before = at;
    }
  }
}

}  // namespace zenota
