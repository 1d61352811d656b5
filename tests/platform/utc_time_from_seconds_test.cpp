// The clock's split into a UTC date and hour: known instants, every day of
// about 27000 years stepping by one calendar day, and, where the C library
// has gmtime_r, the same date and hour as it on random instants.

#include "platform/utc_time_from_seconds.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#if !defined(_WIN32)
#include <time.h>
#endif

namespace zenota::platform {
namespace {

std::string text(const UtcTime& t) {
  return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) +
         " " + std::to_string(t.hour) + "h";
}

TEST(UtcTimeFromSeconds, KnownInstants) {
  // Days counted from 1970-01-01 with 365 days a year, 366 in each leap
  // year (every 4th, not 1900 or 2100, but 2000), checked with python3's
  // datetime.
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "1970-1-1 0h"},
      {3599, "1970-1-1 0h"},
      {3600, "1970-1-1 1h"},
      {86399, "1970-1-1 23h"},
      {-1, "1969-12-31 23h"},
      {-86400, "1969-12-31 0h"},
      {-86401, "1969-12-30 23h"},
      {10957LL * 86400, "2000-1-1 0h"},                  // 30 years, 7 leap days
      {11016LL * 86400 + 17LL * 3600, "2000-2-29 17h"},  // 2000 is a leap year
      {11017LL * 86400, "2000-3-1 0h"},
      {-25509LL * 86400, "1900-2-28 0h"},  // 1900 is not
      {-25508LL * 86400, "1900-3-1 0h"},
      {47540LL * 86400, "2100-2-28 0h"},  // nor 2100
      {47541LL * 86400, "2100-3-1 0h"},
      {2147483647, "2038-1-19 3h"},     // the largest 32-bit time_t
      {-719528LL * 86400, "0-1-1 0h"},  // the proleptic year 0, a leap year
      {-719529LL * 86400, "-1-12-31 0h"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(text(utc_time_from_seconds(c.seconds)), c.text);
  }
}

int days_in_month(std::int64_t year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Each next day is the next calendar day, with the month lengths and leap
// years of the Gregorian calendar, from about 11700 BC to AD 15600.
TEST(CivilDateFromDays, StepsByOneCalendarDay) {
  constexpr std::int64_t kDays = 5'000'000;
  CivilDate previous = civil_date_from_days(-kDays - 1);
  for (std::int64_t days = -kDays; days <= kDays; ++days) {
    const CivilDate d = civil_date_from_days(days);
    CivilDate expected = previous;
    if (previous.day < days_in_month(previous.year, previous.month)) {
      ++expected.day;
    } else if (previous.month < 12) {
      expected = {previous.year, previous.month + 1, 1};
    } else {
      expected = {previous.year + 1, 1, 1};
    }
    if (d.year != expected.year || d.month != expected.month || d.day != expected.day) {
      FAIL() << "day " << days << ": " << d.year << "-" << d.month << "-" << d.day << " after "
             << previous.year << "-" << previous.month << "-" << previous.day;
    }
    previous = d;
  }
  const CivilDate epoch = civil_date_from_days(0);
  EXPECT_TRUE(epoch.year == 1970 && epoch.month == 1 && epoch.day == 1);
}

// Beyond the years of an int the reading is the initial one; the first and
// last seconds of the years of an int are read (their day counts from
// days_from_civil, the inverse of the algorithm, in python3).
TEST(UtcTimeFromSeconds, YearBeyondIntGivesTheInitialReading) {
  constexpr std::int64_t kLastOfIntMax = 67767976233532799;    // 2147483647-12-31 23:59:59
  constexpr std::int64_t kFirstOfIntMin = -67768100567971200;  // -2147483648-01-01 00:00
  EXPECT_EQ(text(utc_time_from_seconds(kLastOfIntMax)), "2147483647-12-31 23h");
  EXPECT_EQ(text(utc_time_from_seconds(kFirstOfIntMin)), "-2147483648-1-1 0h");
  const UtcTime initial{};
  for (const std::int64_t seconds :
       {kLastOfIntMax + 1, kFirstOfIntMin - 1, std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min()}) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(text(utc_time_from_seconds(seconds)), text(initial));
  }
}

#if !defined(_WIN32)

// gmtime_r, where it exists, as the reference: random instants over a
// billion years either side (where struct tm's year from 1900 is an int),
// and every 1799 s over three years either side of 1970.
TEST(UtcTimeFromSeconds, AsGmtime) {
  std::mt19937_64 random(1970);
  std::uniform_int_distribution<std::int64_t> instant(-(std::int64_t{1} << 55),
                                                      std::int64_t{1} << 55);
  int compared = 0;
  const auto compare = [&compared](std::int64_t seconds) {
    const auto t = static_cast<time_t>(seconds);
    if (t != seconds) return;  // beyond a 32-bit time_t
    struct tm utc {};
    ASSERT_NE(gmtime_r(&t, &utc), nullptr) << seconds;
    const UtcTime got = utc_time_from_seconds(seconds);
    ASSERT_EQ(text(got), text(UtcTime{.day = utc.tm_mday,
                                      .month = utc.tm_mon + 1,
                                      .year = utc.tm_year + 1900,
                                      .hour = utc.tm_hour}))
        << seconds;
    ++compared;
  };
  for (int i = 0; i < 100'000; ++i) compare(instant(random));
  constexpr std::int64_t kThreeYears = std::int64_t{3} * 366 * 86400;
  for (std::int64_t s = -kThreeYears; s <= kThreeYears; s += 1799) compare(s);
  EXPECT_GT(compared, 10'000);
}

#endif

}  // namespace
}  // namespace zenota::platform
