#include "run/write_rows.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/clock.hpp"
#include "run/advance_clock.hpp"
#include "sidereal/greenwich_sidereal_time_at_0h.hpp"
#include "sidereal/time_of_day.hpp"
#include "sidereal/time_of_day_filter.hpp"
#include "table/row_text.hpp"

namespace zenota {
namespace {

// The chain's seconds of an undecided row at clock_minute, [0, 1440): out
// of the row loop, which then keeps more of its values in registers (0.07
// million of the 65535-row run's instructions).
[[gnu::noinline]] std::int32_t chain_seconds(Real gmst0, int clock_minute,
                                             const Extended& longitude) {
  return local_sidereal_seconds(gmst0, static_cast<std::uint8_t>(clock_minute / kMinutesPerHour),
                                static_cast<std::uint8_t>(clock_minute % kMinutesPerHour),
                                longitude);
}

}  // namespace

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
    // By its length: libc++ before 14 has no string_view from two pointers.
    file.put({text.data(), static_cast<std::size_t>(end - text.data())});
    advance_clock(record);
    --rows_left;
  }
  // From here on the clock is the run's clock step of the day, [0, 144):
  // the clock time of step * 10 + phase minutes after 0h, every step of
  // the run having the first's minutes modulo ten; the clock step within a
  // day is the next step, the one past midnight the next date's.
  const int phase = record.minuta % kClockStepMinutes;
  int step = (record.hodina * kMinutesPerHour + record.minuta) / kClockStepMinutes;
  while (rows_left > 0) {
    const Real gmst0 = greenwich_sidereal_time_at_0h(record.den, month);
    const TimeOfDayFilter::Day day = filter.day(gmst0);
    // The row of a clock step: its text at `out`, from the filter's seconds
    // or the chain's for a row the filter leaves undecided.
    const auto put_row_at = [&](char* out, int row_step) {
      const int clock_minute = row_step * kClockStepMinutes + phase;
      std::int32_t seconds = day.seconds_of_day(row_step);
      if (seconds == TimeOfDayFilter::kUndecided) [[unlikely]] {
        seconds = chain_seconds(gmst0, clock_minute, longitude);
      }
      return put_row(out, clock_minute, seconds);
    };
    const int rows = std::min(rows_left, kClockStepsPerDay - step);
    const int day_end = step + rows;
    while (step < day_end) {
      // The rows that fit into the file's room, formed there in place, each
      // produced as it is written (65535 rows: 2.65 million instructions,
      // 6.37 million with each row copied in by put; the loop's own work
      // about 3 ns a row in bench/row_bench.cpp's BM_RowLoop).
      const std::span<char> room = file.room();
      const auto fit = static_cast<int>(room.size() / kRowSize);
      if (fit == 0) {  // a row across the end of the buffer
        std::array<char, kRowSize> text;
        put_row_at(text.data(), step);
        file.put({text.data(), text.size()});
        ++step;
        continue;
      }
      const int last = std::min(day_end, step + fit);
      char* out = room.data();
      for (; step < last; ++step) {
        out = put_row_at(out, step);
        file.produced(out);
      }
      file.commit(out);
    }
    rows_left -= rows;
    if (step == kClockStepsPerDay) {  // the clock step past midnight
      step = 0;
      record.den = next_day(record.den);
    }
  }
}

}  // namespace zenota
