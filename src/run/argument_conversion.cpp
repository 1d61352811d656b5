#include "run/argument_conversion.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "platform/platform.hpp"

namespace zenota {
namespace {

// Exponents accepted after E; anything outside is malformed text.
constexpr std::int64_t kLargestExponent = 4998;

// Largest magnitudes of an integer argument.
constexpr std::uint64_t kLargestPositiveDecimal = 2147483647;  // 2^31 - 1
constexpr std::uint64_t kLargestNegativeDecimal = 2147483648;  // 2^31
constexpr std::uint64_t kLargestHexadecimal = 0xFFFFFFFF;      // 2^32 - 1

// Significant digits handed on to the decimal-to-binary step. Every midpoint
// between two adjacent Extendeds, subnormal ones included, is an odd
// multiple of a power of two with at most 11515 significant decimal digits.
// Keeping this many digits and replacing any further ones by a single
// nonzero digit therefore never moves a value across a midpoint, so the
// rounding is unchanged, and the work stays bounded for arguments of any
// length.
constexpr std::size_t kKeptDigits = 12000;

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

// The whole of `text` as [+-] then decimal digits or "$" and hexadecimal
// digits; nullopt when it does not match or the value does not fit (a
// decimal value in signed 32 bits, a hexadecimal magnitude in 32 bits).
std::optional<std::int64_t> parse_integer(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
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

// The Extended nearest to the decimal number whole.fraction times
// 10^exponent, negated when `negative`; ties to even. Returns nullopt when
// the magnitude rounds beyond the largest Extended, and 0 when it rounds
// below the smallest normal one.
std::optional<Extended> decimal_to_long_double(bool negative, std::string_view whole,
                                               std::string_view fraction, std::int64_t exponent) {
  std::string digits;
  digits.reserve(whole.size() + fraction.size());
  digits.append(whole);
  digits.append(fraction);
  // digits * 10^scale is the magnitude.
  std::int64_t scale = exponent - static_cast<std::int64_t>(fraction.size());

  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0.0L;
  const std::size_t last = digits.find_last_not_of('0');
  scale += static_cast<std::int64_t>(digits.size() - 1 - last);
  const std::string_view significant = std::string_view(digits).substr(first, last - first + 1);

  // The canonical text: an optional minus, the significant digits as an
  // integer (no decimal point, so no locale can read it differently) and a
  // decimal exponent.
  std::string canonical;
  canonical.reserve(std::min(significant.size(), kKeptDigits) + 32);
  if (negative) canonical += '-';
  if (significant.size() > kKeptDigits) {
    // The last significant digit is nonzero, so the dropped tail is nonzero.
    scale += static_cast<std::int64_t>(significant.size() - (kKeptDigits + 1));
    canonical.append(significant.substr(0, kKeptDigits));
    canonical += '1';
  } else {
    canonical.append(significant);
  }
  canonical += 'e';
  char exponent_text[24];
  const auto written = std::to_chars(exponent_text, exponent_text + sizeof exponent_text, scale);
  canonical.append(exponent_text, written.ptr);

  const Extended value = platform::read_decimal(canonical.c_str());
  if (std::isinf(value)) return std::nullopt;
  if (std::fabs(value) < std::numeric_limits<Extended>::min()) return 0.0L;
  return value;
}

}  // namespace

Extended convert_real_argument(std::string_view text) {
  const std::string_view rest = skip_blanks(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) {
    negative = rest[i] == '-';
    ++i;
  }
  const std::size_t whole_begin = i;
  while (i < rest.size() && is_decimal_digit(rest[i])) ++i;
  const std::string_view whole = rest.substr(whole_begin, i - whole_begin);
  std::string_view fraction;
  if (i < rest.size() && rest[i] == '.') {
    const std::size_t fraction_begin = ++i;
    while (i < rest.size() && is_decimal_digit(rest[i])) ++i;
    fraction = rest.substr(fraction_begin, i - fraction_begin);
  }
  if (whole.empty() && fraction.empty()) return 0.0L;

  std::int64_t exponent = 0;
  if (i < rest.size() && (rest[i] == 'E' || rest[i] == 'e')) {
    const std::optional<std::int64_t> written = parse_integer(rest.substr(i + 1));
    if (!written || *written < -kLargestExponent || *written > kLargestExponent) return 0.0L;
    exponent = *written;
  } else if (i != rest.size()) {
    return 0.0L;
  }

  return decimal_to_long_double(negative, whole, fraction, exponent).value_or(0.0L);
}

std::int64_t convert_integer_argument(std::string_view text) {
  return parse_integer(skip_blanks(text)).value_or(0);
}

}  // namespace zenota
