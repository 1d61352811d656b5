// The first row's instant of a run from its arguments: the day count's odd
// dates, the fraction of a day, every failure the run meets before its rows
// go on, the screens, the clock's defaults and the range of a Date.

#include "run/first_row_instant.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/utc_time_from_seconds.hpp"
#include "sidereal/sidereal_clock.hpp"
#include "support/fixed_clock.hpp"

namespace zenota {
namespace {

using Kind = FirstRowInstant::Kind;

// Seconds since 1970 of year-month-day hour:minute UT, counted by days from
// a calendar date (the inverse of civil_date_from_days, found by searching
// it: no day count of the program's own takes part).
std::int64_t ut(std::int64_t year, int month, int day, int hour = 0, int minute = 0) {
  std::int64_t days = (year - 1970) * 365 + (year - 1970) / 4;
  for (;;) {
    const platform::CivilDate d = platform::civil_date_from_days(days);
    const std::int64_t apart = ((year - d.year) * 12 + (month - d.month)) * 31 + (day - d.day);
    if (apart == 0) break;
    days += apart > 0 ? (apart + 30) / 31 : (apart - 30) / 31;
  }
  return days * 86400 + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60;
}

FirstRowInstant instant_of(std::vector<std::string_view> args,
                           platform::UtcTime now = {
                               .day = 26, .month = 12, .year = 2026, .hour = 17}) {
  return first_row_instant(args, testing_support::fixed_clock(now));
}

TEST(FirstRowInstant, IsTheInstantOfTheProgramsOwnDayCount) {
  const struct {
    std::vector<std::string_view> args;
    std::int64_t expected;
  } cases[] = {
      {{"20", "2", "2001", "17", "00", "13.97", "145"}, ut(2001, 2, 20, 17)},
      {{"32", "1", "2001"}, ut(2001, 2, 1, 17)},           // day 32 of January: 1 February
      {{"1", "1", "2001", "30", "0"}, ut(2001, 1, 2, 6)},  // hour 30: 6:00 the next day
      {{"1", "1", "2001", "0", "75"}, ut(2001, 1, 1, 1, 15)},
      {{"31", "12", "2001", "250", "45"}, ut(2002, 1, 10, 10, 45)},
      {{"0", "3", "2000", "0", "0"}, ut(2000, 2, 29)},
      {{"-5", "1", "2001", "0", "0"}, ut(2000, 12, 26)},
      // month 13 is January of the next year from 1800 to 2099 ...
      {{"1", "13", "2001", "0", "0"}, ut(2002, 1, 1)},
      {{"1", "13", "1850", "0", "0"}, ut(1851, 1, 1)},
      {{"1", "13", "2099", "0", "0"}, ut(2100, 1, 1)},
      // ... and outside, what the formula makes of it: it takes 2100 for a
      // leap year and 1800 not
      {{"1", "13", "2100", "0", "0"}, ut(2101, 1, 2)},
      {{"1", "13", "2150", "0", "0"}, ut(2151, 1, 2)},
      {{"1", "13", "1799", "0", "0"}, ut(1799, 12, 31)},
      {{"1", "0", "2001", "0", "0"}, ut(2000, 12, 2)},  // month 0: the formula's
      // months 1..12 are the calendar's at any year
      {{"1", "1", "2150", "0", "0"}, ut(2150, 1, 1)},
      {{"1", "3", "-4713", "12", "0"}, ut(-4713, 3, 1, 12)},
      {{"13", "9", "275760", "0", "0", "0", "1"}, ut(275760, 9, 13)},  // a Date's last day
      // a fractional month still counts whole days: the formula's month
      // term Int(275 * 1.5 / 9) is 45 days, 15 more than January's
      {{"1", "1.5", "2001", "0", "0"}, ut(2001, 1, 16)},
      // the texts as the program reads them
      {{" +2e1", "2", "2001", "$11", "0"}, ut(2001, 2, 20, 17)},
      // no numbers: day 0 of month 0 of year 0, the formula's 17 November of the year -1
      {{"x", "x", "x", "0", "0"}, ut(-1, 11, 17)},
  };
  for (const auto& c : cases) {
    std::string described;
    for (const std::string_view a : c.args) described += std::string(a) + " ";
    SCOPED_TRACE(described);
    const FirstRowInstant r = instant_of(c.args);
    ASSERT_EQ(r.kind, Kind::instant);
    EXPECT_EQ(r.ut_seconds, c.expected) << (r.ut_seconds - c.expected) / 86400 << " days off";
  }
}

TEST(FirstRowInstant, DatesAndHoursFromTheClockAsTheRunTakesThem) {
  const platform::UtcTime now{.day = 26, .month = 12, .year = 2026, .hour = 17};
  EXPECT_EQ(instant_of({}, now).ut_seconds, ut(2026, 12, 26, 17));
  EXPECT_EQ(instant_of({"1", "2", "2003"}, now).ut_seconds, ut(2003, 2, 1, 17));
  EXPECT_EQ(instant_of({"1", "2"}, now).ut_seconds, ut(0, 2, 1, 17));
  EXPECT_EQ(instant_of({"1", "2", "2003", "4"}, now).ut_seconds, ut(2003, 2, 1, 4));
  EXPECT_EQ(testing_support::fixed_clock_reads(), 0);  // not read with four arguments
}

TEST(FirstRowInstant, AFractionOfADayNamesNoInstant) {
  for (const std::vector<std::string_view>& args :
       std::vector<std::vector<std::string_view>>{{"1.5", "1", "2026", "0", "0", "15"},
                                                  {"1", "1", "2026.5", "0", "0"},
                                                  {"1e-3", "1", "2026", "0", "0"}}) {
    EXPECT_EQ(instant_of(args).kind, Kind::fraction) << args[0] << " " << args[2];
  }
}

TEST(FirstRowInstant, TheRunsFailuresInTheOrderItMeetsThem) {
  const struct {
    std::vector<std::string_view> args;
    int number;
    FailureArea area;
    int detail;
  } cases[] = {
      {{"1e39", "1", "2001"}, 205, FailureArea::argument, 1},
      {{"1", "-1e39", "2001"}, 205, FailureArea::argument, 2},
      {{"1", "1", "1e39", "300"}, 205, FailureArea::argument, 3},
      {{"1", "1", "2001", "256"}, 201, FailureArea::argument, 4},
      {{"1", "1", "2001", "-1", "300"}, 201, FailureArea::argument, 4},
      {{"1", "1", "2001", "0", "256"}, 201, FailureArea::argument, 5},
      {{"1", "1", "2001", "0", "0", "2e38"}, 205, FailureArea::argument, 6},
      {{"1", "1", "2001", "0", "0", "0", "65536"}, 201, FailureArea::argument, 7},
      // the first clock step, which follows even the last row
      {{"1", "1", "2001", "0", "246", "0", "1"}, 201, FailureArea::clock_step, 1},
      {{"1", "1", "2001", "255", "50", "0", "1"}, 201, FailureArea::clock_step, 2},
  };
  for (const auto& c : cases) {
    std::string described;
    for (const std::string_view a : c.args) described += std::string(a) + " ";
    SCOPED_TRACE(described);
    const FirstRowInstant r = instant_of(c.args);
    ASSERT_EQ(r.kind, Kind::failure);
    EXPECT_EQ(r.failure.number, c.number);
    EXPECT_EQ(r.failure.where.area, c.area);
    EXPECT_EQ(r.failure.where.detail, c.detail);
  }
  // Without rows there is no clock step to fail.
  EXPECT_EQ(instant_of({"1", "1", "2001", "0", "250", "0", "0"}).kind, Kind::instant);
  EXPECT_EQ(instant_of({"1", "1", "2001", "255", "45", "0", "1"}).kind, Kind::instant);
}

TEST(FirstRowInstant, ScreensAndInstantsBeyondADate) {
  for (const std::string_view first : {"?", "--help", "/h", "/", "--version"}) {
    EXPECT_EQ(instant_of({first, "1", "2001"}).kind, Kind::no_table) << first;
  }
  const std::vector<std::vector<std::string_view>> outside = {
      {"14", "9", "275760", "0", "0"},               // the day after a Date's last
      {"13", "9", "275760", "0", "10", "0", "1"},    // its first row ten minutes past
      {"13", "9", "275760", "0", "0", "0", "2"},     // its second row
      {"19", "4", "-271821", "23", "50", "0", "1"},  // just before a Date's first
      {"1", "1", "1e20", "0", "0"},
      {"1e31", "1", "2001", "0", "0"},  // not counted: the run's own count may overflow
      {"1", "1e31", "2001", "0", "0"},
  };
  for (const auto& args : outside) {
    EXPECT_EQ(instant_of(args).kind, Kind::outside) << args[0] << " " << args[2];
  }
  EXPECT_EQ(instant_of({"20", "4", "-271821", "0", "0", "0", "1"}).ut_seconds, -kClockSecondsLimit);
}

}  // namespace
}  // namespace zenota
