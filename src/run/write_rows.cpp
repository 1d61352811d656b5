#include "run/write_rows.hpp"

#include <cstdint>

#include "run/advance_clock.hpp"
#include "sidereal/date_stage_cache.hpp"
#include "sidereal/time_of_day.hpp"
#include "sidereal/time_of_day_filter.hpp"

namespace zenota {

void write_rows(RunParameters& p, TableWriter& table) {
  const std::uint16_t rows = p.cyklu;
  DateStageCache date_stage;
  const TimeOfDayFilter filter(p.minuta, p.zemepisna_delka);
  for (std::uint32_t row = 1; row <= rows; ++row) {
    const Real gmst0 = date_stage.gmst0(p);
    const std::int32_t seconds = filter.seconds_of_day(gmst0, p.hodina, p.minuta);
    if (seconds != TimeOfDayFilter::kUndecided) {
      table.write_row(p.hodina, p.minuta, seconds);
    } else {
      table.write_row(p.hodina, p.minuta,
                      local_sidereal_time(gmst0, ut_sidereal_hours(p.hodina, p.minuta),
                                          longitude_hours(p.zemepisna_delka)));
    }
    advance_clock(p);
  }
}

}  // namespace zenota
