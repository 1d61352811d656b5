// The page's calls into the program's core (web/zenota_core.js), exported
// from the WebAssembly module beside main and made on an instance that never
// runs main: the sidereal clock, the meridian transits and the instant of a
// run's first row. Thin: each reads its arguments as the program reads its
// own and hands them on; every instant is a double of whole seconds of UT
// since 1970-01-01 0h UT, as JavaScript's Date counts them (in
// milliseconds). None of them fails the run or ends the instance.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "common/real.hpp"
#include "run/argument_conversion.hpp"
#include "run/first_row_instant.hpp"
#include "run/system_clock.hpp"
#include "sidereal/meridian_transit.hpp"
#include "sidereal/sidereal_clock.hpp"
#include "sidereal/time_of_day.hpp"

namespace zenota {
namespace {

// The longitude term of the sixth argument's text as a run reads it; none
// where the run would fail with 205.
std::optional<Extended> longitude_term(const char* text) {
  const std::optional<double> stored = round_to_stored(convert_real_argument(text));
  if (!stored) return std::nullopt;
  return longitude_hours(Real::from_stored(*stored));
}

// A whole number of seconds within the clock's range, or none.
std::optional<std::int64_t> clock_second(double seconds) {
  if (!(std::fabs(seconds) <= static_cast<double>(kClockSecondsLimit))) return std::nullopt;
  if (std::trunc(seconds) != seconds) return std::nullopt;
  return static_cast<std::int64_t>(seconds);
}

FirstRowInstant first_row(int count, const char* a1, const char* a2, const char* a3, const char* a4,
                          const char* a5, const char* a6, const char* a7) {
  const std::array<std::string_view, 7> all = {a1, a2, a3, a4, a5, a6, a7};
  const auto n = static_cast<std::size_t>(count < 0 ? 0 : count > 7 ? 7 : count);
  return first_row_instant(std::span<const std::string_view>(all.data(), n), read_system_clock);
}

}  // namespace
}  // namespace zenota

namespace {
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
}  // namespace

extern "C" {

// The local sidereal time at ut_seconds as the seconds of the sidereal day,
// [0, 86400); -1 for a longitude text on which a run fails, or an instant
// that is not a whole second within the clock's range.
std::int32_t zenota_sidereal_seconds(double ut_seconds, const char* longitude) {
  const std::optional<zenota::Extended> term = zenota::longitude_term(longitude);
  const std::optional<std::int64_t> second = zenota::clock_second(ut_seconds);
  if (!term || !second) return -1;
  return zenota::sidereal_seconds_at(*second, *term);
}

// The first meridian transit of right_ascension (seconds of sidereal time)
// at or after from_seconds (next_meridian_transit); NaN where there is none
// or an argument is refused as above.
double zenota_next_meridian_transit(double from_seconds, const char* longitude,
                                    double right_ascension) {
  const std::optional<zenota::Extended> term = zenota::longitude_term(longitude);
  const std::optional<std::int64_t> from = zenota::clock_second(from_seconds);
  if (!term || !from) return kNone;
  const std::optional<std::int64_t> transit =
      zenota::next_meridian_transit(*from, *term, right_ascension);
  return transit ? static_cast<double>(*transit) : kNone;
}

// The first row of a run of the first `count` of the seven arguments:
// 0 an instant (zenota_first_row_seconds), 1 a fraction of a day, 2 the
// help or the version screen, 3 beyond the clock's range, otherwise the
// run's failure as number * 65536 + area * 256 + detail (201 at 0002:0004
// is 13173252).
std::int32_t zenota_first_row_kind(int count, const char* a1, const char* a2, const char* a3,
                                   const char* a4, const char* a5, const char* a6, const char* a7) {
  using Kind = zenota::FirstRowInstant::Kind;
  const zenota::FirstRowInstant r = zenota::first_row(count, a1, a2, a3, a4, a5, a6, a7);
  switch (r.kind) {
    case Kind::instant:
      return 0;
    case Kind::fraction:
      return 1;
    case Kind::no_table:
      return 2;
    case Kind::outside:
      return 3;
    case Kind::failure:
      break;
  }
  return r.failure.number * 65536 + static_cast<std::int32_t>(r.failure.where.area) * 256 +
         (r.failure.where.detail & 0xFF);
}

// The instant of that first row, seconds; NaN where it has none.
double zenota_first_row_seconds(int count, const char* a1, const char* a2, const char* a3,
                                const char* a4, const char* a5, const char* a6, const char* a7) {
  const zenota::FirstRowInstant r = zenota::first_row(count, a1, a2, a3, a4, a5, a6, a7);
  return r.kind == zenota::FirstRowInstant::Kind::instant ? static_cast<double>(r.ut_seconds)
                                                          : kNone;
}

}  // extern "C"
