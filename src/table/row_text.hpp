#pragma once
// The text of one table row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/sidereal_time.hpp"
#include "sidereal/constants.hpp"
#include "table/table_layout.hpp"

namespace zenota {

namespace row_text_detail {

using namespace table_layout;

// "hh:mm  " of every clock time of a day, [hodina * 60 + minuta];
// "HH:MM:" of every minute of a day; "SS" CR LF of every second of a
// minute. Two characters a number, a space before a single digit, as
// format_integer and format_real write them.
constexpr char tens(int v) { return v < 10 ? ' ' : static_cast<char>('0' + v / 10); }
constexpr char units(int v) { return static_cast<char>('0' + v % 10); }
constexpr int kMinutesPerDay = sidereal::kHoursPerDay * sidereal::kMinutesPerHour;
static_assert(kClockWidth == 2 && kSiderealWidth == 2 && kSiderealDecimals == 0 &&
                  kTimeSeparator == ":" && kColumnGap == "  " && kLineEnd == "\r\n",
              "the texts below are of this layout");
using ClockText = std::array<char, 7>;
using SiderealText = std::array<char, 6>;
using SecondsText = std::array<char, 4>;
inline constexpr std::array<ClockText, kMinutesPerDay> kClockTexts = [] {
  std::array<ClockText, kMinutesPerDay> texts{};
  for (int h = 0; h < sidereal::kHoursPerDay; ++h) {
    for (int m = 0; m < sidereal::kMinutesPerHour; ++m) {
      texts[h * sidereal::kMinutesPerHour + m] = {tens(h),  units(h), ':', tens(m),
                                                  units(m), ' ',      ' '};
    }
  }
  return texts;
}();
inline constexpr std::array<SiderealText, kMinutesPerDay> kSiderealTexts = [] {
  std::array<SiderealText, kMinutesPerDay> texts{};
  for (int h = 0; h < sidereal::kHoursPerDay; ++h) {
    for (int m = 0; m < sidereal::kMinutesPerHour; ++m) {
      texts[h * sidereal::kMinutesPerHour + m] = {tens(h), units(h), ':', tens(m), units(m), ':'};
    }
  }
  return texts;
}();
inline constexpr std::array<SecondsText, sidereal::kMinutesPerHour> kSecondsTexts = [] {
  std::array<SecondsText, sidereal::kMinutesPerHour> texts{};
  for (int s = 0; s < sidereal::kMinutesPerHour; ++s) texts[s] = {tens(s), units(s), '\r', '\n'};
  return texts;
}();

}  // namespace row_text_detail

// hodina ":" minuta "  " hours ":" minutes ":" seconds CR LF, each field in
// the format and width of table/table_layout.hpp: the UT clock by
// format_integer, the sidereal time by format_real. Whole values below 100
// are taken from a table of their texts; any other value (a clock field of
// 100 and more, or a SiderealTime that is not a time of day) is formatted
// as it comes. Allocates nothing for a time of day.
// put_time_of_day writes the same text from the seconds of a day, in three
// pieces from tables of texts.
class RowText {
 public:
  RowText(std::uint8_t hodina, std::uint8_t minuta, const SiderealTime& t)
      : size_(static_cast<std::size_t>(put(chars_.data(), hodina, minuta, t) - chars_.data())) {}

  std::string_view view() const { return {chars_.data(), size_}; }

  // Writes the row's text at `out`, which has room for kCapacity
  // characters, and returns the end of it.
  static char* put(char* out, std::uint8_t hodina, std::uint8_t minuta, const SiderealTime& t);

  // The row of a time of day given as its seconds of the day, in
  // [0, 86400), at a clock time below 100:99: the text put writes for the
  // whole hours, minutes and seconds of those seconds, always
  // kTimeOfDaySize characters, at `out`; returns the end of it. Every field
  // from the table of texts.
  static char* put_time_of_day(char* out, std::uint8_t hodina, std::uint8_t minuta,
                               std::int32_t seconds_of_day) {
    using namespace row_text_detail;
    const std::int32_t minutes_of_day = seconds_of_day / sidereal::kMinutesPerHour;
    const std::int32_t seconds = seconds_of_day - minutes_of_day * sidereal::kMinutesPerHour;
    char* end = out;
    const auto put = [&end](const auto& text) {
      std::memcpy(end, text.data(), text.size());  // a size known here
      end += text.size();
    };
    put(kClockTexts[hodina * sidereal::kMinutesPerHour + minuta]);
    put(kSiderealTexts[minutes_of_day]);
    put(kSecondsTexts[seconds]);
    return end;
  }
  static constexpr std::size_t kTimeOfDaySize = sizeof(row_text_detail::ClockText) +
                                                sizeof(row_text_detail::SiderealText) +
                                                sizeof(row_text_detail::SecondsText);

  // The longest text format_real writes with no decimals: below 10^36 up to
  // 36 digits and a minus sign; from there on the 26-character exponent
  // form.
  static constexpr std::size_t kLongestSiderealField = 37;
  // The longest clock field, "255".
  static constexpr std::size_t kLongestClockField = 3;

  // The five fields, the texts between them and the line end.
  static constexpr std::size_t kCapacity = 2 * kLongestClockField + 3 * kLongestSiderealField +
                                           3 * table_layout::kTimeSeparator.size() +
                                           table_layout::kColumnGap.size() + kLineEnd.size();

 private:
  std::array<char, kCapacity> chars_;
  std::size_t size_;
};

}  // namespace zenota
