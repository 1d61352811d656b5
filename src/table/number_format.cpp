#include "table/number_format.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "table/significant_digits.hpp"

namespace zenota {
namespace {

// From this decimal exponent on (10^36 and above) the exponent form is used.
constexpr int kFirstExponentFormExponent = 36;

// Rounds d at the decimal position -decimals, halves away from zero: the
// first dropped digit decides, a carry runs through nines, and a carry out of
// the leading digit adds one. No digit lies beyond the 18th.
void round_at_decimal(DecimalDigits& d, int decimals) {
  const int kept = d.exponent + decimals + 1;  // digits at positions >= -decimals
  if (kept >= d.count) return;
  if (kept < 0) {  // the first dropped position lies above the leading digit
    d.count = 0;
    return;
  }
  const bool up = d.digit[kept] >= '5';
  d.count = kept;
  if (!up) return;
  int i = kept - 1;
  while (i >= 0 && d.digit[i] == '9') --i;
  if (i >= 0) {
    ++d.digit[i];
    d.count = i + 1;  // the nines after it became zeros
  } else {            // all nines, or nothing kept: one unit a position higher
    d.digit[0] = '1';
    d.count = 1;
    ++d.exponent;
  }
}

// Spaces for a text of `length` characters right-aligned in `width`: at
// least `length` of them.
std::string padded(std::size_t length, int width) {
  const std::size_t size = std::max(length, static_cast<std::size_t>(std::max(width, 0)));
  // Braces would pick the constructor from a list of characters.
  return std::string(size, ' ');  // NOLINT(modernize-return-braced-init-list)
}

// Where a text of `length` characters begins in its padded string.
char* text_start(std::string& out, std::size_t length) {
  return out.data() + (out.size() - length);
}

// " d.dddddddddddddddddE+dddd" (or with '-'): 26 characters, the 18 digits
// as they are.
std::string exponent_form(const DecimalDigits& d, bool negative, int width) {
  constexpr std::size_t kLength = 26;
  std::string out = padded(kLength, width);
  char* p = text_start(out, kLength);
  *p++ = negative ? '-' : ' ';
  *p++ = d.digit[0];
  *p++ = '.';
  p = std::copy_n(d.digit.data() + 1, kSignificantDigits - 1, p);
  *p++ = 'E';
  *p++ = '+';
  for (int unit = 1000; unit > 0; unit /= 10) {
    *p++ = static_cast<char>('0' + d.exponent / unit % 10);
  }
  return out;
}

// Fixed-point text of the rounded digits.
std::string fixed_form(const DecimalDigits& d, bool negative, int width, int decimals) {
  const int top = std::max(d.exponent, 0);  // highest integer position written
  const std::size_t length = (negative ? 1U : 0U) + static_cast<std::size_t>(top) + 1U +
                             (decimals > 0 ? 1U + static_cast<std::size_t>(decimals) : 0U);
  std::string out = padded(length, width);
  char* p = text_start(out, length);
  const auto digit_at = [&d](int position) {
    const int index = d.exponent - position;
    return index >= 0 && index < d.count ? d.digit[index] : '0';
  };
  if (negative) *p++ = '-';
  for (int position = top; position >= 0; --position) *p++ = digit_at(position);
  if (decimals > 0) {
    *p++ = '.';
    for (int position = -1; position >= -decimals; --position) *p++ = digit_at(position);
  }
  return out;
}

// The number of decimal digits of n, [1, 20].
int decimal_digits(std::uint64_t n) {
  int digits = 1;
  for (std::uint64_t power = 10; digits < 20 && n >= power; power *= 10) ++digits;
  return digits;
}

// Writes the digits of n so that they end just before `end`; returns where
// they begin.
char* write_digits_backward(std::uint64_t n, char* end) {
  do {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return end;
}

}  // namespace

std::string format_integer(std::int32_t v, int width) {
  const bool negative = v < 0;
  // In unsigned arithmetic, so that the most negative value has one.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  const std::size_t length =
      (negative ? 1U : 0U) + static_cast<std::size_t>(decimal_digits(magnitude));
  std::string out = padded(length, width);
  char* const begin = write_digits_backward(magnitude, out.data() + out.size());
  if (negative) begin[-1] = '-';
  return out;
}

std::string format_real(Real v, int width, int decimals) {
  decimals = std::max(decimals, 0);
  const double x = v.as_double();
  const bool negative = x < 0;
  // The exponent form is chosen on the exponent after the 18-digit rounding,
  // which could carry a value just below 10^36 up to it. (No stored value
  // lies that close: the nearest below is 9.99999999999966543e35.)
  DecimalDigits d = significant_digits(x);
  if (d.exponent >= kFirstExponentFormExponent) return exponent_form(d, negative, width);
  round_at_decimal(d, decimals);
  return fixed_form(d, negative, width, decimals);
}

}  // namespace zenota
