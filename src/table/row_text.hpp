#pragma once
// The text of one table row: the UT clock time hodina ":" minuta, two
// spaces, the local sidereal time hours ":" minutes ":" seconds, CR LF, each
// field in the format and width of table/table_layout.hpp (the clock by
// format_integer, the sidereal time by format_real with no decimals).
//
// Every row takes its sidereal time as the whole seconds of its day, which
// both the filter and the chain give; the clock as its minute of the day,
// or, for the one row a run can have outside a day (its first, with
// hodina >= 24 or minuta >= 60), as its two fields.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/clock.hpp"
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
  for (int h = 0; h < kHoursPerDay; ++h) {
    for (int m = 0; m < kMinutesPerHour; ++m) {
      texts[h * kMinutesPerHour + m] = {tens(h), units(h), ':', tens(m), units(m), ' ', ' '};
    }
  }
  return texts;
}();
inline constexpr std::array<SiderealText, kMinutesPerDay> kSiderealTexts = [] {
  std::array<SiderealText, kMinutesPerDay> texts{};
  for (int h = 0; h < kHoursPerDay; ++h) {
    for (int m = 0; m < kMinutesPerHour; ++m) {
      texts[h * kMinutesPerHour + m] = {tens(h), units(h), ':', tens(m), units(m), ':', 0, 0};
    }
  }
  return texts;
}();
inline constexpr std::array<SecondsText, kMinutesPerHour> kSecondsTexts = [] {
  std::array<SecondsText, kMinutesPerHour> texts{};
  for (int s = 0; s < kMinutesPerHour; ++s) texts[s] = {tens(s), units(s), '\r', '\n'};
  return texts;
}();

}  // namespace row_text_detail

// The size of a row whose clock time lies within a day.
inline constexpr std::size_t kRowSize = row_text_detail::kClockLength +
                                        row_text_detail::kSiderealLength +
                                        row_text_detail::kSecondsLength;
// The longest clock field, "255", and so the longest row: "255:255  " and
// the sidereal time.
inline constexpr std::size_t kLongestClockField = 3;
inline constexpr std::size_t kLongestRow = kRowSize + 2 * (kLongestClockField - 2);

// The sidereal time of seconds_of_day, [0, 86400): "HH:MM:SS" CR LF at
// `out`; returns its end. Two copies of whole words from the tables, the
// first with padding that the second overwrites (with the clock's below:
// 2.65 million instructions for the 65535-row run, 2.98 million with copies
// of exactly 7, 6 and 4 bytes).
inline char* put_sidereal_time(char* out, std::int32_t seconds_of_day) {
  using namespace row_text_detail;
  // Unsigned, so that the division needs no correction for a sign: 0.52
  // million of the 65535-row run's instructions.
  const auto n = static_cast<std::uint32_t>(seconds_of_day);
  const std::uint32_t minutes_of_day = n / kMinutesPerHour;
  const std::uint32_t seconds = n - minutes_of_day * kMinutesPerHour;
  std::memcpy(out, kSiderealTexts[minutes_of_day].data(), kWord);
  std::memcpy(out + kSiderealLength, kSecondsTexts[seconds].data(), kSecondsLength);
  return out + kSiderealLength + kSecondsLength;
}

// The row at the clock time clock_minute = hodina * 60 + minuta, in
// [0, 1440), with the sidereal time of seconds_of_day, [0, 86400): always
// kRowSize characters at `out`; returns the end of them. The clock too is
// a word from its table, its padding overwritten by the sidereal time's.
inline char* put_row(char* out, int clock_minute, std::int32_t seconds_of_day) {
  using namespace row_text_detail;
  std::memcpy(out, kClockTexts[clock_minute].data(), kWord);
  return put_sidereal_time(out + kClockLength, seconds_of_day);
}

// The row at any clock fields (a clock time outside a day included), with
// the sidereal time of seconds_of_day, [0, 86400): at most kLongestRow
// characters at `out`; returns the end of them.
char* put_row_at_fields(char* out, std::uint8_t hodina, std::uint8_t minuta,
                        std::int32_t seconds_of_day);

}  // namespace zenota
