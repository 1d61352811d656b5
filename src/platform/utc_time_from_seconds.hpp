#pragma once
// The UTC date and hour of a clock that counts seconds since 1970, split by
// integer arithmetic alone: the clock is read in UTC, so no time-zone rule
// or library conversion takes part.

#include <cstdint>
#include <limits>

#include "platform/platform.hpp"

namespace zenota::platform {

// The proleptic Gregorian date of a day counted from 1970-01-01 (day 0),
// negative before it.
// Given:    days   days since 1970-01-01
// Returned: year, month [1, 12], day [1, 31]
// Source:   H. Hinnant, "chrono-Compatible Low-Level Date Algorithms",
//           civil_from_days: days counted from 0000-03-01, so that the leap
//           day ends a year, split into 400-year eras of 146097 days.
struct CivilDate {
  std::int64_t year = 1970;
  int month = 1;
  int day = 1;
};

constexpr CivilDate civil_date_from_days(std::int64_t days) noexcept {
  constexpr std::int64_t kDaysPerEra = 146097;         // 400 years
  constexpr std::int64_t kDaysFromMarch0000 = 719468;  // to 1970-01-01
  const std::int64_t z = days + kDaysFromMarch0000;
  const std::int64_t era = (z >= 0 ? z : z - (kDaysPerEra - 1)) / kDaysPerEra;
  const std::int64_t day_of_era = z - era * kDaysPerEra;  // [0, 146096]
  // Years of the era: 365 days each, less the leap days of every 4th year,
  // but for each 100th and not the 400th.
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / (kDaysPerEra - 1)) /
      365;  // [0, 399]
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);  // [0, 365]
  // Months from March, of 31 30 31 30 31 31 30 31 30 31 31 and 28 or 29
  // days: 153 days for every five.
  const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;  // [0, 11]
  const auto day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  const auto month =
      static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The UTC date and hour of `seconds` since 1970-01-01 00:00 UTC (POSIX time:
// every day 86400 seconds), negative before it; a year beyond int gives
// the initial UtcTime, as no clock shows one.
constexpr UtcTime utc_time_from_seconds(std::int64_t seconds) noexcept {
  constexpr std::int64_t kSecondsPerDay = 86400;
  constexpr std::int64_t kSecondsPerHour = 3600;
  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t second_of_day = seconds % kSecondsPerDay;
  if (second_of_day < 0) {  // before 1970: the day begins below
    second_of_day += kSecondsPerDay;
    --days;
  }
  const CivilDate date = civil_date_from_days(days);
  if (date.year < std::numeric_limits<int>::min() || date.year > std::numeric_limits<int>::max()) {
    return UtcTime{};
  }
  return UtcTime{
      .day = date.day,
      .month = date.month,
      .year = static_cast<int>(date.year),
      .hour = static_cast<int>(second_of_day / kSecondsPerHour),
  };
}

}  // namespace zenota::platform
