#include "run/write_rows.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/clock.hpp"
#include "common/sidereal_time.hpp"
#include "run/advance_clock.hpp"
#include "sidereal/greenwich_sidereal_time_at_0h.hpp"
#include "sidereal/time_of_day.hpp"
#include "sidereal/time_of_day_filter.hpp"
#include "table/row_text.hpp"

namespace zenota {
namespace {

// The seconds of the day of the row at hodina:minuta, by the chain.
std::int32_t chain_seconds(Real gmst0, std::uint8_t hodina, std::uint8_t minuta,
                           Extended longitude) {
  return whole_seconds(local_sidereal_time(gmst0, ut_sidereal_hours(hodina, minuta), longitude));
}

}  // namespace

void write_rows(const RunParameters& p, BlockFile& file) {
  const TimeOfDayFilter filter(p.minuta, p.zemepisna_delka);
  const Extended longitude = longitude_hours(p.zemepisna_delka);
  RunParameters record = p;  // the date and clock of the next row
  int rows_left = p.cyklu;
  if (rows_left > 0 && (record.hodina >= kHoursPerDay || record.minuta >= kMinutesPerHour)) {
    // Only the first row can be outside a day; its clock step brings the
    // clock into one.
    const Real gmst0 = greenwich_sidereal_time_at_0h(record.den, record.mesic, record.rok);
    std::array<char, kLongestRow> text;
    const std::int32_t seconds = chain_seconds(gmst0, record.hodina, record.minuta, longitude);
    const char* end = put_row_at_fields(text.data(), record.hodina, record.minuta, seconds);
    file.put({text.data(), static_cast<std::size_t>(end - text.data())});
    advance_clock(record);
    --rows_left;
  }
  // From here on the clock is the minute of the day, [0, 1440): the clock
  // step within a day adds ten minutes, the step past midnight is the next
  // date's.
  int clock = record.hodina * kMinutesPerHour + record.minuta;
  while (rows_left > 0) {
    const Real gmst0 = greenwich_sidereal_time_at_0h(record.den, record.mesic, record.rok);
    const TimeOfDayFilter::Day day = filter.day(gmst0);
    const auto seconds_at = [&](int clock_minute) {
      const std::int32_t seconds = day.seconds_of_day(clock_minute);
      if (seconds != TimeOfDayFilter::kUndecided) [[likely]] {
        return seconds;
      }
      return chain_seconds(gmst0, static_cast<std::uint8_t>(clock_minute / kMinutesPerHour),
                           static_cast<std::uint8_t>(clock_minute % kMinutesPerHour), longitude);
    };
    const int rows = std::min(rows_left, (kMinutesPerDay - 1 - clock) / kClockStepMinutes + 1);
    const int day_end = clock + rows * kClockStepMinutes;
    while (clock < day_end) {
      // The rows that fit into the file's room, formed there in place, each
      // produced as it is written.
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
