// The text of a table row against the field formats joined: every clock
// value, every whole sidereal value the table of texts holds and values it
// does not, up to the longest texts format_real writes; and the row of a
// time of day given as its seconds.

#include "table/row_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "support/clock_fields.hpp"
#include "table/number_format.hpp"

namespace zenota {
namespace {

std::string joined_fields(int hodina, int minuta, const SiderealTime& t) {
  return format_integer(hodina, 2) + ":" + format_integer(minuta, 2) + "  " +
         format_real(t.hours, 2, 0) + ":" + format_real(t.minutes, 2, 0) + ":" +
         format_real(t.seconds, 2, 0) + "\r\n";
}

void expect_joined_fields(int hodina, int minuta, const SiderealTime& t) {
  const RowText row(static_cast<std::uint8_t>(hodina), static_cast<std::uint8_t>(minuta), t);
  EXPECT_EQ(row.view(), joined_fields(hodina, minuta, t))
      << hodina << ":" << minuta << " " << t.hours.as_double() << ":" << t.minutes.as_double()
      << ":" << t.seconds.as_double();
}

TEST(RowText, EveryClockValueAndWholeSiderealValue) {
  for (int v = 0; v < 256; ++v) {
    const SiderealTime t{Real(static_cast<double>(v % 100)),
                         Real(static_cast<double>((v + 37) % 120)),
                         Real(static_cast<double>(255 - v))};
    expect_joined_fields(v, 255 - v, t);
    expect_joined_fields(255 - v, v, t);
  }
}

// Every second of the day, at clock times all over the day: the text of
// the row of its whole hours, minutes and seconds.
TEST(RowText, TimeOfDayIsTheRowOfItsFields) {
  for (std::int32_t n = 0; n < 86400; ++n) {
    const auto hodina = static_cast<std::uint8_t>(n / 7 % 24);
    const auto minuta = static_cast<std::uint8_t>(n % 60);
    const SiderealTime t = testing_support::clock_fields(n);
    std::array<char, RowText::kTimeOfDaySize> text{};
    const char* end = RowText::put_time_of_day(text.data(), hodina, minuta, n);
    ASSERT_EQ(end, text.data() + text.size());
    ASSERT_EQ(std::string_view(text.data(), text.size()), joined_fields(hodina, minuta, t)) << n;
  }
}

// A SiderealTime that is not a time of day (compute_sidereal_time never
// gives one) is written by format_real, up to its longest texts: a fixed
// form of 36 digits and a sign, and the exponent form.
TEST(RowText, ValuesOutsideTheTableAreFormattedAsTheyCome) {
  const std::vector<long double> values = {100,
                                           255,
                                           7.5L,
                                           99.5L,
                                           59.999L,
                                           -1,
                                           -0.4L,
                                           0.25L,
                                           1e20L,
                                           -1e36L,
                                           -0x1.fffffffffep126L,
                                           0x1.fffffffffep126L};  // the largest stored
  for (const long double h : values) {
    for (const long double s : {0.0L, -1e36L, 1e-30L}) {
      expect_joined_fields(255, 100, {Real(h), Real(59), Real(s)});
      expect_joined_fields(9, 0, {Real(-1e36L), Real(h), Real(-1e36L)});
    }
  }
  // The longest row there is.
  const SiderealTime longest{Real{-1e36L}, Real{-1e36L}, Real{-1e36L}};
  const RowText row(255, 255, longest);
  EXPECT_EQ(row.view().size(), 3 + 1 + 3 + 2 + 3 * 37 + 2 + 2);
  EXPECT_EQ(row.view(), joined_fields(255, 255, longest));
}

}  // namespace
}  // namespace zenota
