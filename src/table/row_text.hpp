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
constexpr std::size_t kClockLength = 7;     // "hh:mm  "
constexpr std::size_t kSiderealLength = 6;  // "HH:MM:"
constexpr std::size_t kSecondsLength = 4;   // "SS" CR LF
constexpr std::size_t kWord = 8;            // each of the first two kept in a word
using ClockText = std::array<char, kWord>;
using SiderealText = std::array<char, kWord>;
using SecondsText = std::array<char, kSecondsLength>;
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
      texts[h * sidereal::kMinutesPerHour + m] = {tens(h),  units(h), ':', tens(m),
                                                  units(m), ':',      0,   0};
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
  // [0, 86400), at a clock time of one day (hodina < 24, minuta < 60): the
  // text put writes for the
  // whole hours, minutes and seconds of those seconds, always
  // kTimeOfDaySize characters, at `out`; returns the end of it. Every field
  // from the table of texts.
  static char* put_time_of_day(char* out, std::uint8_t hodina, std::uint8_t minuta,
                               std::int32_t seconds_of_day) {
    return put_time_of_day(out, hodina * sidereal::kMinutesPerHour + minuta, seconds_of_day);
  }

  // The same row at the clock time of `clock_minute` (hodina * 60 + minuta,
  // [0, 1440)).
  static char* put_time_of_day(char* out, int clock_minute, std::int32_t seconds_of_day) {
    using namespace row_text_detail;
    const std::int32_t minutes_of_day = seconds_of_day / sidereal::kMinutesPerHour;
    const std::int32_t seconds = seconds_of_day - minutes_of_day * sidereal::kMinutesPerHour;
    // Three copies of whole words, each but the last with padding that the
    // next one overwrites; none reaches past the row. (Row benchmark on
    // tmpfs: 18.2 ns a row, 18.9 with the copies of 7, 6 and 4 bytes.)
    std::memcpy(out, kClockTexts[clock_minute].data(), kWord);
    std::memcpy(out + kClockLength, kSiderealTexts[minutes_of_day].data(), kWord);
    std::memcpy(out + kClockLength + kSiderealLength, kSecondsTexts[seconds].data(),
                kSecondsLength);
    return out + kTimeOfDaySize;
  }
  static constexpr std::size_t kTimeOfDaySize = row_text_detail::kClockLength +
                                                row_text_detail::kSiderealLength +
                                                row_text_detail::kSecondsLength;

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
