// Fuzz target: format_real on stored values, widths 0..40 and 0..30
// decimals.
//
// The input's first 12 bytes make the case: bytes 0-7 a 64-bit significand,
// byte 8 a binary exponent (-128..127), byte 9 flags, byte 10 the width,
// byte 11 the decimals; a shorter input is padded with zeros. The flags
// choose a negative value, zero, a whole number (Int of the value) and a
// short significand (8 bits, which gives exact decimal ties such as 2.5 or
// 0.125). The long double so made is stored with round_to_stored; a case
// beyond the stored range is skipped.
//
// Properties checked:
// - the text is the unpadded text (width 0) with spaces on its left up to
//   the width, its length the larger of the two, and a negative decimals
//   count gives the text of 0 decimals;
// - the unpadded text holds only digits, '-', '.', 'E' and '+' (and the
//   exponent form's leading space);
// - below 10^36 it is [-]digits[.digits] with a minus sign exactly for a
//   negative value, no leading zero but a lone "0", no point for 0 decimals
//   and exactly `decimals` digits after it otherwise;
// - from 10^36 on it is the 26-character exponent form;
// - and it is the text of a reference made from printf's 18 significant
//   digits (%.17e, correctly rounded by the C library): rounded at the last
//   decimal kept with halves away from zero, zeros beyond the 18th digit.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/real.hpp"
#include "fuzz_check.hpp"
#include "table/number_format.hpp"

namespace {

constexpr int kSignificantDigits = 18;
constexpr int kFirstExponentFormExponent = 36;
constexpr std::size_t kExponentFormLength = 26;
constexpr int kLargestWidth = 40;
constexpr int kLargestDecimals = 30;

enum Flags : std::uint8_t {
  kNegative = 1,
  kZero = 2,
  kWhole = 4,
  kShortSignificand = 8,
};

struct Case {
  long double value = 0;
  int width = 0;
  int decimals = 0;
};

Case case_from(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, 12> bytes{};
  std::copy_n(data, std::min(size, bytes.size()), bytes.begin());
  std::uint64_t significand = 0;
  for (int i = 0; i < 8; ++i) significand = significand << 8 | bytes[i];
  significand |= std::uint64_t{1} << 63;
  const std::uint8_t flags = bytes[9];
  if ((flags & kShortSignificand) != 0) significand &= std::uint64_t{0xFF} << 56;
  const int exponent = bytes[8] < 128 ? bytes[8] : bytes[8] - 256;  // [-128, 127]

  Case c;
  c.value = std::ldexp(static_cast<long double>(significand), exponent - 63);  // exact
  if ((flags & kWhole) != 0) c.value = zenota::Int(c.value);
  if ((flags & kZero) != 0) c.value = 0;
  if ((flags & kNegative) != 0) c.value = -c.value;
  c.width = bytes[10] % (kLargestWidth + 1);
  c.decimals = bytes[11] % (kLargestDecimals + 1);
  return c;
}

// The 18 significant decimal digits of a positive magnitude and the decimal
// exponent of the first, from printf.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits printf_digits(double magnitude) {
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(), "%.*e", kSignificantDigits - 1, magnitude);
  // d.ddddddddddddddddde[+-]xx
  Digits d;
  d.digits = std::string(1, text[0]) + std::string(text.data() + 2, kSignificantDigits - 1);
  d.exponent = std::atoi(text.data() + kSignificantDigits + 2);
  return d;
}

std::string reference_text(double x, int decimals) {
  if (x == 0) {
    return decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0";
  }
  const Digits d = printf_digits(std::fabs(x));
  const std::string sign = x < 0 ? "-" : "";
  if (d.exponent >= kFirstExponentFormExponent) {
    std::array<char, 8> exponent{};
    std::snprintf(exponent.data(), exponent.size(), "%04d", d.exponent);
    return (x < 0 ? "-" : " ") + d.digits.substr(0, 1) + "." + d.digits.substr(1) + "E+" +
           exponent.data();
  }
  // The digits from one position above the first integer digit (room for a
  // carry) down to the last decimal kept, then rounded at the first dropped.
  const auto digit_at = [&d](int position) {
    const int index = d.exponent - position;
    return index >= 0 && index < kSignificantDigits ? d.digits[static_cast<std::size_t>(index)]
                                                    : '0';
  };
  const int top = std::max(d.exponent, 0) + 1;
  std::string kept;
  for (int position = top; position >= -decimals; --position) kept += digit_at(position);
  if (digit_at(-decimals - 1) >= '5') {
    std::size_t i = kept.size();
    while (kept[i - 1] == '9') kept[--i] = '0';
    ++kept[i - 1];
  }
  const std::size_t integer_digits = static_cast<std::size_t>(top) + 1;
  std::string integer = kept.substr(0, integer_digits);
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  std::string text = sign + integer;
  if (decimals > 0) text += "." + kept.substr(integer_digits);
  return text;
}

bool all_of_set(std::string_view text, std::string_view set) {
  return text.find_first_not_of(set) == std::string_view::npos;
}

void check_fixed_form(std::string_view u, double x, int decimals, std::string_view input) {
  std::string_view body = u;
  ZENOTA_FUZZ_CHECK(body.starts_with('-') == (x < 0), input);
  if (body.starts_with('-')) body.remove_prefix(1);
  const std::size_t point = body.find('.');
  const std::string_view integer = body.substr(0, point);
  ZENOTA_FUZZ_CHECK(!integer.empty() && all_of_set(integer, "0123456789"), input);
  ZENOTA_FUZZ_CHECK(integer.size() == 1 || integer.front() != '0', input);
  if (decimals == 0) {
    ZENOTA_FUZZ_CHECK(point == std::string_view::npos, input);
  } else {
    ZENOTA_FUZZ_CHECK(point != std::string_view::npos, input);
    const std::string_view fraction = body.substr(point + 1);
    ZENOTA_FUZZ_CHECK(fraction.size() == static_cast<std::size_t>(decimals), input);
    ZENOTA_FUZZ_CHECK(all_of_set(fraction, "0123456789"), input);
  }
}

void check_exponent_form(std::string_view u, double x, std::string_view input) {
  ZENOTA_FUZZ_CHECK(u.size() == kExponentFormLength, input);
  ZENOTA_FUZZ_CHECK(u[0] == (x < 0 ? '-' : ' '), input);
  ZENOTA_FUZZ_CHECK(u[1] >= '1' && u[1] <= '9' && u[2] == '.', input);
  ZENOTA_FUZZ_CHECK(all_of_set(u.substr(3, kSignificantDigits - 1), "0123456789"), input);
  ZENOTA_FUZZ_CHECK(u.substr(20, 2) == "E+" && all_of_set(u.substr(22), "0123456789"), input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const Case c = case_from(data, size);
  const std::optional<double> stored = zenota::round_to_stored(c.value);
  if (!stored) return 0;
  const zenota::Real v{*stored};
  const double x = v.as_double();
  ZENOTA_FUZZ_CHECK(x == *stored, input);

  const std::string text = zenota::format_real(v, c.width, c.decimals);
  ZENOTA_FUZZ_CHECK(zenota::format_real(v, c.width, -1) == zenota::format_real(v, c.width, 0),
                    input);

  const std::string u = zenota::format_real(v, 0, c.decimals);
  const std::size_t padding =
      c.width > static_cast<int>(u.size()) ? static_cast<std::size_t>(c.width) - u.size() : 0;
  ZENOTA_FUZZ_CHECK(text.size() == std::max(static_cast<std::size_t>(c.width), u.size()), input);
  ZENOTA_FUZZ_CHECK(text == std::string(padding, ' ') + u, input);
  ZENOTA_FUZZ_CHECK(all_of_set(u, "0123456789-.E+ "), input);

  const bool exponent_form =
      x != 0 && printf_digits(std::fabs(x)).exponent >= kFirstExponentFormExponent;
  ZENOTA_FUZZ_CHECK(exponent_form == (std::fabs(x) >= 1e36), input);
  if (exponent_form) {
    check_exponent_form(u, x, input);
  } else {
    ZENOTA_FUZZ_CHECK(u.find(' ') == std::string::npos, input);
    check_fixed_form(u, x, c.decimals, input);
  }
  ZENOTA_FUZZ_CHECK(u == reference_text(x, c.decimals), input);
  return 0;
}
