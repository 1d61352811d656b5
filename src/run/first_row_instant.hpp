#pragma once
// The UT instant of a run's first row, from the run's arguments by the
// program's own day count: what a view of the table with dates needs to
// know which instant each row was computed for.

#include <cstdint>
#include <span>
#include <string_view>

#include "common/run_failure.hpp"
#include "run/system_clock.hpp"

namespace zenota {

struct FirstRowInstant {
  enum class Kind : std::uint8_t {
    instant,   // ut_seconds holds it
    fraction,  // the day count has a fraction of a day: no row has an instant
    no_table,  // the help or the version screen: no rows
    failure,   // the run fails: `failure` is what it reports
    outside,   // the rows' instants lie beyond kClockSecondsLimit
  };
  Kind kind = Kind::instant;
  std::int64_t ut_seconds = 0;  // seconds of UT since 1970-01-01 0h UT
  RunFailure failure;
};

// For the arguments of a run (those after the program name), as
// run_zenota takes them and read_run_parameters reads them, the clock read
// as it reads it (when a default needs it):
//   jd = julian_date(den, mesic, rok), the table's day count (the first
//        row's date stage): 32 1 2001 is 1 February 2001; a month outside
//        1..12 goes through the formula as it is (from 1800 to 2099 month
//        13 is January of the next year; outside, where the formula's leap
//        years are not the calendar's, what it gives)
//   ut_seconds = (jd - 2440587.5) * 86400 + hodina * 3600 + minuta * 60,
//        so hodina 30 is 6:00 of the next day, minuta 75 is 1:15 later;
//        row i is ut_seconds + 600 i.
// fraction when jd is not a whole day and a half (a fractional den or rok;
// a fractional mesic still gives whole days). failure for each failure the
// run reports before or at its first clock step (a field outside its range
// or beyond the stored format, 201 or 205 at the argument's position; the
// first clock step past 255, 201 at 0003:0001 or 0003:0002), in the order
// the run meets them. outside when den, mesic or rok exceeds 10^30 in
// magnitude (where the run's own day count may overflow and fail with 205:
// no such day lies within the range) or when the first or the last row
// (of cyklu) is beyond kClockSecondsLimit. Never fails itself.
FirstRowInstant first_row_instant(std::span<const std::string_view> args, const ClockSource& clock);

}  // namespace zenota
