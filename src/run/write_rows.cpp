#include "run/write_rows.hpp"

#include <algorithm>
#include <cstdint>

#include "run/advance_clock.hpp"
#include "sidereal/constants.hpp"
#include "sidereal/date_stage_cache.hpp"
#include "sidereal/time_of_day.hpp"
#include "sidereal/time_of_day_filter.hpp"

namespace zenota {
namespace {

using sidereal::kHoursPerDay;
using sidereal::kMinutesPerHour;

constexpr int kMinutesPerDay = kHoursPerDay * kMinutesPerHour;

// The row at hodina:minuta through the chain.
void write_chain_row(const RunParameters& p, Real gmst0, TableWriter& table) {
  table.write_row(p.hodina, p.minuta,
                  local_sidereal_time(gmst0, ut_sidereal_hours(p.hodina, p.minuta),
                                      longitude_hours(p.zemepisna_delka)));
}

}  // namespace

void write_rows(RunParameters& p, TableWriter& table) {
  DateStageCache date_stage;
  const TimeOfDayFilter filter(p.minuta, p.zemepisna_delka);
  int rows_left = p.cyklu;
  while (rows_left > 0) {
    const Real gmst0 = date_stage.gmst0(p);
    if (p.hodina >= kHoursPerDay || p.minuta >= kMinutesPerHour) {
      // Only the first row can be here; the clock step brings it into a day.
      write_chain_row(p, gmst0, table);
      advance_clock(p);
      --rows_left;
      continue;
    }
    // The rows of this date: every clock step but the one past its last
    // clock time only adds ten minutes, within the day, so the date, the
    // range of the clock and gmst0 are checked once a day. (With the
    // writer's rows of a day: row benchmark on ext4 13.0 to 14.2 instead of
    // 19.6 to 23.5 ns a row; the 65535-row run 1.25 instead of 1.54 to 1.62
    // times the floor.)
    const int first = p.hodina * kMinutesPerHour + p.minuta;
    const int rows = std::min(rows_left, (kMinutesPerDay - 1 - first) / kClockStepMinutes + 1);
    const TimeOfDayFilter::Day day = filter.day(gmst0);
    const auto seconds_of = [day](int clock_minute) { return day.seconds_of_day(clock_minute); };
    int clock = first;
    for (int row = 0; row < rows;) {
      const int written = table.write_time_of_day_rows(clock, rows - row, seconds_of);
      row += written;
      clock += written * kClockStepMinutes;
      if (row == rows) break;
      // Undecided by the filter.
      p.hodina = static_cast<std::uint8_t>(clock / kMinutesPerHour);
      p.minuta = static_cast<std::uint8_t>(clock % kMinutesPerHour);
      write_chain_row(p, gmst0, table);
      ++row;
      clock += kClockStepMinutes;
    }
    // The record at the day's last row, then its clock step.
    clock -= kClockStepMinutes;
    p.hodina = static_cast<std::uint8_t>(clock / kMinutesPerHour);
    p.minuta = static_cast<std::uint8_t>(clock % kMinutesPerHour);
    advance_clock(p);
    rows_left -= rows;
  }
}

}  // namespace zenota
