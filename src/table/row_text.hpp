#pragma once
// The text of one table row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/sidereal_time.hpp"
#include "table/table_layout.hpp"

namespace zenota {

// hodina ":" minuta "  " hours ":" minutes ":" seconds CR LF, each field in
// the format and width of table/table_layout.hpp: the UT clock by
// format_integer, the sidereal time by format_real. Whole values below 100
// are taken from a table of their texts; any other value (a clock field of
// 100 and more, or a SiderealTime that is not a time of day) is formatted
// as it comes. Allocates nothing for a time of day.
class RowText {
 public:
  RowText(std::uint8_t hodina, std::uint8_t minuta, const SiderealTime& t)
      : size_(static_cast<std::size_t>(put(chars_.data(), hodina, minuta, t) - chars_.data())) {}

  std::string_view view() const { return {chars_.data(), size_}; }

  // Writes the row's text at `out`, which has room for kCapacity
  // characters, and returns the end of it.
  static char* put(char* out, std::uint8_t hodina, std::uint8_t minuta, const SiderealTime& t);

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
