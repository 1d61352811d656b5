#include "sidereal/julian_date.hpp"

#include <cstdint>

#include "sidereal/constants.hpp"
#include "sidereal/sidereal_step.hpp"

namespace zenota {
namespace {

using namespace sidereal;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Julian day number of the first of a month, proleptic Gregorian calendar.
// Counts from 1 March of year 0 so that the leap day ends each year.
std::int64_t julian_day_number_of_first(std::int64_t year, std::int64_t month) {
  const std::int64_t march_year = month <= 2 ? year - 1 : year;
  const std::int64_t months_since_march = (month + 9) % 12;  // [0, 11]
  const std::int64_t days_before_year = 365 * march_year + floor_div(march_year, 4) -
                                        floor_div(march_year, 100) + floor_div(march_year, 400);
  const std::int64_t days_before_month = (153 * months_since_march + 2) / 5;  // [0, 337]
  constexpr std::int64_t kFirstOfMarchYear0 = 1721120;
  return kFirstOfMarchYear0 + days_before_year + days_before_month;
}

// The published formula's own day count at den = 0 without its constant
// 1721013.5, in integer arithmetic. It mirrors the extended-precision
// evaluation exactly: for |year| <= 10^9 every step of that evaluation is
// exact, and C++ integer division truncates toward zero as Int does.
std::int64_t published_day_count(std::int64_t year, std::int64_t month) {
  const std::int64_t sign_term = 100 * year + month >= 190003 ? 0 : 1;  // sign_of(sigma) = +1 or -1
  return 367 * year - 7 * (year + (month + 9) / 12) / 4 + 275 * month / 9 + sign_term;
}

bool is_whole(Extended x) { return Int(x) == x; }

}  // namespace

Real sign_of(Real x) { return Real{x > 0 ? Extended{1} : Extended{-1}}; }

Extended calendar_correction(Real mesic, Real rok) noexcept {
  if (!is_whole(mesic) || mesic < 1 || mesic > 12) return 0;
  if (!is_whole(rok) || rok < -kCorrectedYearLimit || rok > kCorrectedYearLimit) return 0;
  const auto year = static_cast<std::int64_t>(rok.as_double());
  const auto month = static_cast<std::int64_t>(mesic.as_double());
  // true: JDN(first) - 1.5 + den; published: count + den + 1721013.5
  return static_cast<Extended>(julian_day_number_of_first(year, month) -
                               published_day_count(year, month) - 1721015);
}

MonthDays month_days(Real mesic, Real rok) {
  const Extended alpha = kDaysPerYearTerm * rok;
  const Extended beta =
      Int(kLeapNumerator * (rok + Int((mesic + kMonthShift) / kMonthsPerYear)) / kLeapDenominator);
  const Extended gamma = Int(kMonthDaysNumerator * mesic / kMonthDaysDenominator);
  const Real sigma{kSignYearScale * rok + mesic - kSignThreshold, at(SiderealStep::sign_term)};
  return {alpha - beta + gamma + calendar_correction(mesic, rok), sign_of(sigma)};
}

Real julian_date(Real den, const MonthDays& month) {
  return Real{month.whole_days + den + kJulianDateOffset - kHalf * month.sign + kHalf,
              at(SiderealStep::julian_date)};
}

Real julian_date(Real den, Real mesic, Real rok) {
  return julian_date(den, month_days(mesic, rok));
}

}  // namespace zenota
