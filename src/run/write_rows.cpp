#include "run/write_rows.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "common/clock.hpp"
#include "run/advance_clock.hpp"
#include "sidereal/greenwich_sidereal_time_at_0h.hpp"
#include "sidereal/time_of_day.hpp"
#include "sidereal/time_of_day_filter.hpp"
#include "table/row_text.hpp"

namespace zenota {

void write_rows(const RunParameters& p, BlockFile& file) {
  if (p.cyklu == 0) return;
  const TimeOfDayFilter filter(p.minuta, p.zemepisna_delka);
  const Extended longitude = longitude_hours(p.zemepisna_delka);
  // The month and year never change: their part of the date stage once, at
  // the first row's date stage, which fails where that would. (Five of the
  // x87's roundings to whole numbers a date, 0.11 million of the 65535-row
  // run's instructions.)
  const MonthDays month = month_days(p.mesic, p.rok);
  RunParameters record = p;  // the date and clock of the next row
  int rows_left = p.cyklu;
  if (record.hodina >= kHoursPerDay || record.minuta >= kMinutesPerHour) {
    // Only the first row can be outside a day; its clock step brings the
    // clock into one.
    const Real gmst0 = greenwich_sidereal_time_at_0h(record.den, month);
    std::array<char, kLongestRow> text;
    const std::int32_t seconds =
        local_sidereal_seconds(gmst0, record.hodina, record.minuta, longitude);
    const char* end = put_row_at_fields(text.data(), record.hodina, record.minuta, seconds);
    file.put({text.data(), end});
    advance_clock(record);
    --rows_left;
  }
  // From here on the clock is the minute of the day, [0, 1440): the clock
  // step within a day adds ten minutes, the step past midnight is the next
  // date's.
  int clock = record.hodina * kMinutesPerHour + record.minuta;
  while (rows_left > 0) {
    const Real gmst0 = greenwich_sidereal_time_at_0h(record.den, month);
    const TimeOfDayFilter::Day day = filter.day(gmst0);
    const auto seconds_at = [&](int clock_minute) {
      const std::int32_t seconds = day.seconds_of_day(clock_minute);
      if (seconds != TimeOfDayFilter::kUndecided) [[likely]] {
        return seconds;
      }
      return local_sidereal_seconds(
          gmst0, static_cast<std::uint8_t>(clock_minute / kMinutesPerHour),
          static_cast<std::uint8_t>(clock_minute % kMinutesPerHour), longitude);
    };
    const int rows = std::min(rows_left, (kMinutesPerDay - 1 - clock) / kClockStepMinutes + 1);
    const int day_end = clock + rows * kClockStepMinutes;
    while (clock < day_end) {
      // The rows that fit into the file's room, formed there in place, each
      // produced as it is written (65535 rows: 2.51 million instructions,
      // 6.49 million with each row copied in by put; the loop's own work
      // about 3.2 ns a row in bench/row_bench.cpp's BM_RowLoop).
      const std::span<char> room = file.room();
      const auto fit = static_cast<int>(room.size() / kRowSize);
      if (fit == 0) {  // a row across the end of the buffer
        std::array<char, kRowSize> text;
        put_row(text.data(), clock, seconds_at(clock));
        file.put({text.data(), text.size()});
        clock += kClockStepMinutes;
        continue;
      }
      const int last = std::min(day_end, clock + fit * kClockStepMinutes);
      char* out = room.data();
      for (; clock < last; clock += kClockStepMinutes) {
        out = put_row(out, clock, seconds_at(clock));
        file.produced(out);
      }
      file.commit(out);
    }
    rows_left -= rows;
    if (clock >= kMinutesPerDay) {  // the clock step past midnight
      clock -= kMinutesPerDay;
      record.den = next_day(record.den);
    }
  }
}

}  // namespace zenota
