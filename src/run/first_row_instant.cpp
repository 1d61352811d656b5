/*
 * Works out the UT instant of a table's first row from the arguments, handing failures back as
 * values. read_fields repeats the argument checks of read_run_parameters in the same order, but
 * returns a RunFailure where that would end the run; first_clock_step_failure then covers the
 * clock step after the first row. first_row_instant chains the two, turns the date into days since
 * 1970 and sorts the result into a Kind. A change to the checks in read_run_parameters has to be
 * made here too, or the two answers drift apart.
 */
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

// The run's fields as read_run_parameters reads them, each check giving
// the failure the run would report instead of ending it.
constexpr std::size_t kParameterCount = 7;
enum ArgumentPosition : std::uint16_t {
  kDenArgument = 1,
  kMesicArgument = 2,
  kRokArgument = 3,
  kHodinaArgument = 4,
  kMinutaArgument = 5,
  kZemepisnaDelkaArgument = 6,
  kCykluArgument = 7,
};
constexpr std::int64_t kLargestClockField = 255;
constexpr std::uint16_t kClockStepMinuta = 1;
constexpr std::uint16_t kClockStepHodina = 2;

// Beyond this the day count is not evaluated: the run's stores may
// overflow, and no day within the clock's range has such a part.
constexpr Extended kLargestDatePart = 1e30;
constexpr Extended kJulianDateOf1970 = 2440587.5;  // 1970-01-01 0h UT
constexpr std::int64_t kSecondsPerRow = std::int64_t{kClockStepMinutes} * kMinutesPerHour;
constexpr std::int64_t kClockDays = kClockSecondsLimit / kSecondsPerDay;  // exact: 10^8
// Keeps the day count small enough that its conversion to int64 and the product with
// kSecondsPerDay cannot overflow; the limit itself is tested in seconds afterwards.
constexpr Extended kLargestDays = kClockDays + 1;

struct Fields {
  Real den, mesic, rok;
  std::int64_t hodina = 0, minuta = 0, cyklu = kDefaultRows;
};

RunFailure argument_failure(int number, ArgumentPosition position) {
  return {number, {FailureArea::argument, position}};
}

// The fields the first row's instant needs, or the first failure of
// reading them, in the run's order.
std::optional<RunFailure> read_fields(std::span<const std::string_view> args,
                                      const ClockSource& clock, Fields& f) {
  const std::size_t n = std::min(args.size(), kParameterCount);
  const auto given = [n](ArgumentPosition position) { return position <= n; };
  const auto argument = [&](ArgumentPosition position) -> std::string_view {
    return given(position) ? args[position - 1] : std::string_view{};
  };
  std::optional<ClockReading> reading;
  // Reads the clock at the first call and keeps the reading, so that the date and the hour come
  // from one moment even around midnight.
  const auto now = [&]() -> const ClockReading& {
    if (!reading) reading = clock();
    return *reading;
  };
  // A real: stored, 205 beyond the stored format.
  const auto real = [&](ArgumentPosition position, Real& field) {
    const std::optional<double> stored = round_to_stored(convert_real_argument(argument(position)));
    if (stored) field = Real::from_stored(*stored);
    return stored.has_value();
  };
  // An integer: 201 outside 0..largest.
  const auto integer = [&](ArgumentPosition position, std::int64_t largest, std::int64_t& field) {
    field = convert_integer_argument(argument(position));
    return field >= 0 && field <= largest;
  };
  // The clock supplies the date only when there are no arguments at all; with one or two, the
  // missing mesic or rok goes through real() as empty text.
  if (n == 0) {
    f.den = Real{static_cast<Extended>(now().day)};
    f.mesic = Real{static_cast<Extended>(now().month)};
    f.rok = Real{static_cast<Extended>(now().year)};
  } else {
    if (!real(kDenArgument, f.den)) return argument_failure(kFailureOverflow, kDenArgument);
    if (!real(kMesicArgument, f.mesic)) return argument_failure(kFailureOverflow, kMesicArgument);
    if (!real(kRokArgument, f.rok)) return argument_failure(kFailureOverflow, kRokArgument);
  }
  if (given(kHodinaArgument)) {
    if (!integer(kHodinaArgument, kLargestClockField, f.hodina)) {
      return argument_failure(kFailureRange, kHodinaArgument);
    }
  } else {
    f.hodina = now().hour;
  }
  if (!integer(kMinutaArgument, kLargestClockField, f.minuta)) {
    return argument_failure(kFailureRange, kMinutaArgument);
  }
  // Converted only for its failure, which must come before one of cyklu; the UT instant does not
  // depend on the longitude.
  Real longitude;
  if (given(kZemepisnaDelkaArgument) && !real(kZemepisnaDelkaArgument, longitude)) {
    return argument_failure(kFailureOverflow, kZemepisnaDelkaArgument);
  }
  if (given(kCykluArgument) &&
      !integer(kCykluArgument, std::numeric_limits<std::uint16_t>::max(), f.cyklu)) {
    return argument_failure(kFailureRange, kCykluArgument);
  }
  return std::nullopt;
}

// The failure of the first clock step (advance_clock), which follows the
// first row even when it is the last; the later ones stay within a day.
std::optional<RunFailure> first_clock_step_failure(const Fields& f) {
  if (f.cyklu == 0) return std::nullopt;
  // For example minuta 245 steps to 255 and passes, while 246 gives 256 and fails; hodina 255 with
  // minuta 50 carries one hour, to 256, and fails below.
  const std::int64_t minuta = f.minuta + kClockStepMinutes;
  if (minuta > kLargestClockField) {
    return RunFailure{kFailureRange, {FailureArea::clock_step, kClockStepMinuta}};
  }
  if (f.hodina + minuta / kMinutesPerHour > kLargestClockField) {
    return RunFailure{kFailureRange, {FailureArea::clock_step, kClockStepHodina}};
  }
  return std::nullopt;
}

FirstRowInstant of_kind(FirstRowInstant::Kind kind) {
  FirstRowInstant r;
  r.kind = kind;
  return r;
}

}  // namespace

FirstRowInstant first_row_instant(std::span<const std::string_view> args,
                                  const ClockSource& clock) {
  using Kind = FirstRowInstant::Kind;
  if (help_requested(args) || version_requested(args)) return of_kind(Kind::no_table);
  Fields f;
  std::optional<RunFailure> failure = read_fields(args, clock, f);
  if (!failure) failure = first_clock_step_failure(f);
  if (failure) {
    FirstRowInstant r = of_kind(Kind::failure);
    r.failure = *failure;
    return r;
  }
  for (const Real part : {f.den, f.mesic, f.rok}) {
    if (fabs(part) > kLargestDatePart) return of_kind(Kind::outside);
  }
  const Extended days = julian_date(f.den, f.mesic, f.rok) - kJulianDateOf1970;
  if (fabs(days) > kLargestDays) return of_kind(Kind::outside);
  // Int drops the fraction, so a den of 1.5 leaves half a day over and ends here.
  if (Int(days) != days) return of_kind(Kind::fraction);
  FirstRowInstant r = of_kind(Kind::instant);
  // days is whole and at most 10^8 + 1 in magnitude, which a double holds exactly. kMinutesPerHour
  // serves as the 60 seconds of a minute: on 1 January 1970, hodina 30 and minuta 75 give 108000 +
  // 4500 = 112500.
  r.ut_seconds = static_cast<std::int64_t>(static_cast<double>(days)) * kSecondsPerDay +
                 f.hodina * kSecondsPerHour + f.minuta * kMinutesPerHour;
  // The max keeps cyklu 0 from placing the last row before the first; 145 rows end 144 * 600 =
  // 86400 seconds after the first.
  const std::int64_t last = r.ut_seconds + std::max<std::int64_t>(f.cyklu - 1, 0) * kSecondsPerRow;
  // Rows only go forward in time, so the first is tested against the lower limit and the last
  // against the upper.
  if (r.ut_seconds < -kClockSecondsLimit || last > kClockSecondsLimit) {
    return of_kind(Kind::outside);
  }
  return r;
}

}  // namespace zenota
