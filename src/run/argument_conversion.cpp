#include "run/argument_conversion.hpp"

#include <cstddef>
#include <optional>
#include <string>

#include "common/decimal_to_extended.hpp"

namespace zenota {
namespace {

// Exponents accepted after E; anything outside is malformed text.
constexpr std::int64_t kLargestExponent = 4998;

// Largest magnitudes of an integer argument.
constexpr std::uint64_t kLargestPositiveDecimal = 2147483647;  // 2^31 - 1
constexpr std::uint64_t kLargestNegativeDecimal = 2147483648;  // 2^31
constexpr std::uint64_t kLargestHexadecimal = 0xFFFFFFFF;      // 2^32 - 1

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// The value of c as a digit of `base` (10 or 16, either case), or -1.
int digit_value(char c, unsigned base) {
  if (is_decimal_digit(c)) return c - '0';
  if (base == 16) {
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  }
  return -1;
}

std::string_view skip_blanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  return text.substr(i);
}

// An optional sign at text[i], stepped over; true for a minus.
bool read_sign(std::string_view text, std::size_t& i) {
  if (i >= text.size() || (text[i] != '+' && text[i] != '-')) return false;
  return text[i++] == '-';
}

// The whole of `text` as [+-] then decimal digits or "$" and hexadecimal
// digits; nullopt when it does not match or the value does not fit (a
// decimal value in signed 32 bits, a hexadecimal magnitude in 32 bits).
std::optional<std::int64_t> parse_integer(std::string_view text) {
  std::size_t i = 0;
  const bool negative = read_sign(text, i);
  const bool hexadecimal = i < text.size() && text[i] == '$';
  if (hexadecimal) ++i;
  const unsigned base = hexadecimal ? 16 : 10;
  const std::uint64_t limit = hexadecimal ? kLargestHexadecimal
                              : negative  ? kLargestNegativeDecimal
                                          : kLargestPositiveDecimal;
  if (i == text.size()) return std::nullopt;  // no digit
  std::uint64_t magnitude = 0;                // [0, limit], so the next step cannot wrap
  for (; i < text.size(); ++i) {
    const int digit = digit_value(text[i], base);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * base + static_cast<unsigned>(digit);
    if (magnitude > limit) return std::nullopt;
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return negative ? -value : value;
}

}  // namespace

Extended convert_real_argument(std::string_view text) {
  const std::string_view rest = skip_blanks(text);
  std::size_t i = 0;
  const bool negative = read_sign(rest, i);
  const std::size_t whole_begin = i;
  while (i < rest.size() && is_decimal_digit(rest[i])) ++i;
  const std::string_view whole = rest.substr(whole_begin, i - whole_begin);
  std::string_view fraction;
  if (i < rest.size() && rest[i] == '.') {
    const std::size_t fraction_begin = ++i;
    while (i < rest.size() && is_decimal_digit(rest[i])) ++i;
    fraction = rest.substr(fraction_begin, i - fraction_begin);
  }
  if (whole.empty() && fraction.empty()) return 0;

  std::int64_t exponent = 0;
  if (i < rest.size() && (rest[i] == 'E' || rest[i] == 'e')) {
    const std::optional<std::int64_t> written = parse_integer(rest.substr(i + 1));
    if (!written || *written < -kLargestExponent || *written > kLargestExponent) return 0;
    exponent = *written;
  } else if (i != rest.size()) {
    return 0;
  }

  // The digits without the point, so digits * 10^scale is the magnitude.
  std::string digits;
  digits.reserve(whole.size() + fraction.size());
  digits.append(whole);
  digits.append(fraction);
  const std::int64_t scale = exponent - static_cast<std::int64_t>(fraction.size());
  return decimal_to_extended(negative, digits, scale).value_or(0);
}

std::int64_t convert_integer_argument(std::string_view text) {
  return parse_integer(skip_blanks(text)).value_or(0);
}

}  // namespace zenota
