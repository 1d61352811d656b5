// The text of a table row against the field formats joined: every clock
// value a row can have, within a day and outside it, every second of the
// day, and the longest row there is.

#include "table/row_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "support/clock_fields.hpp"
#include "table/number_format.hpp"

namespace zenota {
namespace {

std::string joined_fields(int hodina, int minuta, std::int32_t seconds_of_day) {
  const SiderealTime t = testing_support::clock_fields(seconds_of_day);
  return format_integer(hodina, 2) + ":" + format_integer(minuta, 2) + "  " +
         format_real(t.hours, 2, 0) + ":" + format_real(t.minutes, 2, 0) + ":" +
         format_real(t.seconds, 2, 0) + "\r\n";
}

std::string row_at_fields(int hodina, int minuta, std::int32_t seconds_of_day) {
  std::array<char, kLongestRow> text{};
  const char* end = put_row_at_fields(text.data(), static_cast<std::uint8_t>(hodina),
                                      static_cast<std::uint8_t>(minuta), seconds_of_day);
  return {text.data(), static_cast<std::size_t>(end - text.data())};
}

// Every pair of clock fields 0 to 255 as a row has them (outside a day only
// the first row of a run, formatted as they come), at sidereal times all
// over the day.
TEST(RowText, EveryClockValue) {
  for (int v = 0; v < 256; ++v) {
    for (const std::int32_t n : {0, v * 337, 86399 - v}) {
      SCOPED_TRACE(::testing::Message() << v << " at " << n << " s");
      EXPECT_EQ(row_at_fields(v, 255 - v, n), joined_fields(v, 255 - v, n));
      EXPECT_EQ(row_at_fields(255 - v, v, n), joined_fields(255 - v, v, n));
      EXPECT_EQ(row_at_fields(v % 24, v % 60, n), joined_fields(v % 24, v % 60, n));
    }
  }
}

// Every second of the day, at clock times all over the day: the text of
// the row of its whole hours, minutes and seconds, the same from the
// clock's minute of the day as from its fields.
TEST(RowText, TimeOfDayIsTheRowOfItsFields) {
  for (std::int32_t n = 0; n < 86400; ++n) {
    const int hodina = n / 7 % 24;
    const int minuta = n % 60;
    std::array<char, kRowSize> text{};
    const char* end = put_row(text.data(), hodina * 60 + minuta, n);
    ASSERT_EQ(end, text.data() + text.size());
    ASSERT_EQ(std::string_view(text.data(), text.size()), joined_fields(hodina, minuta, n)) << n;
    ASSERT_EQ(row_at_fields(hodina, minuta, n), joined_fields(hodina, minuta, n)) << n;
  }
}

// The longest row there is, for which the loop over rows keeps room.
TEST(RowText, LongestRowFitsItsRoom) {
  const std::string row = row_at_fields(255, 255, 86399);
  EXPECT_EQ(row, "255:255  23:59:59\r\n");
  EXPECT_EQ(row.size(), kLongestRow);
}

}  // namespace
}  // namespace zenota
