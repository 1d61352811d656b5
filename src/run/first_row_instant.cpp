#include "run/first_row_instant.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>

#include "common/clock.hpp"
#include "common/real.hpp"
#include "run/argument_conversion.hpp"
#include "run/help.hpp"
#include "run/read_run_parameters.hpp"
#include "sidereal/julian_date.hpp"
#include "sidereal/sidereal_clock.hpp"

namespace zenota {
namespace {

// The run's fields as read_run_parameters reads them, each check returning
// the failure the run would report instead of ending it.
constexpr std::size_t kParameterCount = 7;
constexpr std::uint16_t kHodinaArgument = 4;
constexpr std::uint16_t kMinutaArgument = 5;
constexpr std::uint16_t kCykluArgument = 7;
constexpr int kLargestClockField = 255;
constexpr std::uint16_t kClockStepMinuta = 1;
constexpr std::uint16_t kClockStepHodina = 2;

// Beyond this the day count is not evaluated: the run's stores may
// overflow, and no day within the clock's range has such a part.
constexpr Extended kLargestDatePart = 1e30;
constexpr Extended kJulianDateOf1970 = 2440587.5;  // 1970-01-01 0h UT
constexpr std::int64_t kSecondsPerRow = kClockStepMinutes * kMinutesPerHour;

FailureLocation argument_at(std::uint16_t position) { return {FailureArea::argument, position}; }

FirstRowInstant of_kind(FirstRowInstant::Kind kind) {
  FirstRowInstant r;
  r.kind = kind;
  return r;
}

FirstRowInstant failed(int number, FailureLocation where) {
  FirstRowInstant r = of_kind(FirstRowInstant::Kind::failure);
  r.failure = {number, where};
  return r;
}

}  // namespace

FirstRowInstant first_row_instant(std::span<const std::string_view> args,
                                  const ClockSource& clock) {
  using Kind = FirstRowInstant::Kind;
  if (help_requested(args) || version_requested(args)) return of_kind(Kind::no_table);
  const std::size_t n = std::min(args.size(), kParameterCount);
  const auto argument = [&](std::size_t position) -> std::string_view {
    return position <= n ? args[position - 1] : std::string_view{};
  };
  std::optional<ClockReading> reading;
  const auto now = [&]() -> const ClockReading& {
    if (!reading) reading = clock();
    return *reading;
  };
  // den, mesic, rok: stored, 205 beyond the stored format.
  std::optional<double> date[3];
  for (std::uint16_t position = 1; position <= 3; ++position) {
    if (n == 0) {
      const ClockReading& c = now();
      date[position - 1] = position == 1 ? c.day : position == 2 ? c.month : c.year;
    } else {
      date[position - 1] = round_to_stored(convert_real_argument(argument(position)));
      if (!date[position - 1]) return failed(kFailureOverflow, argument_at(position));
    }
  }
  const auto integer_field = [&](std::uint16_t position,
                                 std::int64_t largest) -> std::optional<std::int64_t> {
    const std::int64_t value = convert_integer_argument(argument(position));
    if (value < 0 || value > largest) return std::nullopt;
    return value;
  };
  const std::optional<std::int64_t> hodina =
      n >= kHodinaArgument ? integer_field(kHodinaArgument, kLargestClockField)
                           : std::optional<std::int64_t>{now().hour};
  if (!hodina) return failed(kFailureRange, argument_at(kHodinaArgument));
  const std::optional<std::int64_t> minuta = integer_field(kMinutaArgument, kLargestClockField);
  if (!minuta) return failed(kFailureRange, argument_at(kMinutaArgument));
  if (n >= 6 && !round_to_stored(convert_real_argument(argument(6)))) {
    return failed(kFailureOverflow, argument_at(6));
  }
  std::int64_t cyklu = kDefaultRows;
  if (n >= kCykluArgument) {
    const std::optional<std::int64_t> rows =
        integer_field(kCykluArgument, std::numeric_limits<std::uint16_t>::max());
    if (!rows) return failed(kFailureRange, argument_at(kCykluArgument));
    cyklu = *rows;
  }
  // The first clock step (advance_clock), which follows the first row even
  // when it is the last; the later ones stay within a day.
  if (cyklu > 0) {
    const std::int64_t stepped = *minuta + kClockStepMinutes;
    if (stepped > kLargestClockField) {
      return failed(kFailureRange, {FailureArea::clock_step, kClockStepMinuta});
    }
    if (*hodina + stepped / kMinutesPerHour > kLargestClockField) {
      return failed(kFailureRange, {FailureArea::clock_step, kClockStepHodina});
    }
  }

  const Real den = Real::from_stored(*date[0]);
  const Real mesic = Real::from_stored(*date[1]);
  const Real rok = Real::from_stored(*date[2]);
  for (const Real part : {den, mesic, rok}) {
    if (fabs(part) > kLargestDatePart) return of_kind(Kind::outside);
  }
  const Extended days = julian_date(den, mesic, rok) - kJulianDateOf1970;
  if (fabs(days) > static_cast<Extended>(kClockSecondsLimit / kSecondsPerDay + 1)) {
    return of_kind(Kind::outside);
  }
  if (Int(days) != days) return of_kind(Kind::fraction);
  FirstRowInstant r;
  r.ut_seconds = static_cast<std::int64_t>(static_cast<double>(days)) * kSecondsPerDay +
                 *hodina * kSecondsPerHour + *minuta * kMinutesPerHour;
  const std::int64_t last = r.ut_seconds + std::max<std::int64_t>(cyklu - 1, 0) * kSecondsPerRow;
  if (r.ut_seconds < -kClockSecondsLimit || last > kClockSecondsLimit)
    return of_kind(Kind::outside);
  return r;
}

}  // namespace zenota
