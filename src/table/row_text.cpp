/*
 * Writes a row from separate clock fields, through put_row's tables where the time lies within a
 * day and field by field otherwise.
 */
#include "table/row_text.hpp"

#include <cstring>
#include <string_view>

#include "table/number_format.hpp"

namespace zenota {

char* put_row_at_fields(char* out, std::uint8_t hodina, std::uint8_t minuta,
                        std::int32_t seconds_of_day) {
  // Both fields are checked, not just their sum: 5:75 would give index 375 and print as 6:15, and
  // 24:00 would index past the table's 1440 entries.
  if (hodina < kHoursPerDay && minuta < kMinutesPerHour) {
    return put_row(out, hodina * kMinutesPerHour + minuta, seconds_of_day);
  }
  // Only a run's first row comes here: its fields formatted as they come.
  const auto put = [&out](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
  };
  put(format_integer(hodina, table_layout::kClockWidth));
  put(table_layout::kTimeSeparator);
  put(format_integer(minuta, table_layout::kClockWidth));
  put(table_layout::kColumnGap);
  return put_sidereal_time(out, seconds_of_day);
}

}  // namespace zenota
