// Fuzz target: convert_real_argument on arbitrary text.
//
// Properties checked for every input:
// - the result is 0 or a finite long double of at least the smallest normal
//   magnitude, and storing it as a Real gives 0, a value of the stored range
//   within half a unit of the last of its 40 bits, or nullopt (failure 205)
//   exactly when its magnitude lies beyond the stored range;
// - text that does not match the grammar, in particular text with a
//   character outside its alphabet, gives 0;
// - a matching text with a decimal exponent gives what the C library's
//   correctly rounded strtold gives, 0 where that overflows or falls below
//   the normal range, and 0 for an exponent outside -4998..4998;
// - a hexadecimal exponent means the same as its value written in decimal;
// - a blank in front, a "+" before an unsigned text, a "0" before the digits
//   and "E0" after a text without exponent change nothing, and a "-" before
//   an unsigned text negates the value; a second sign makes it malformed.

#include <locale.h>  // newlocale; the <c...> form does not declare it
#include <stdlib.h>  // strtold_l

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "common/real.hpp"
#include "fuzz_check.hpp"
#include "run/argument_conversion.hpp"

namespace {

using zenota::convert_real_argument;

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kAlphabet = " \t+-.0123456789Ee$abcdefABCDEF";
constexpr std::int64_t kLargestExponent = 4998;
constexpr std::uint64_t kLargestHexadecimal = 0xFFFFFFFF;

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

bool is_hexadecimal_digit(char c) {
  return is_decimal_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A text split at the end of its leading blanks and of its sign, if any.
struct Front {
  std::string_view blanks;
  std::string_view sign;  // "", "+" or "-"
  std::string_view rest;
};

Front split_front(std::string_view text) {
  const std::size_t blanks_end = std::min(text.find_first_not_of(kBlanks), text.size());
  Front f{text.substr(0, blanks_end), {}, text.substr(blanks_end)};
  if (!f.rest.empty() && (f.rest.front() == '+' || f.rest.front() == '-')) {
    f.sign = f.rest.substr(0, 1);
    f.rest.remove_prefix(1);
  }
  return f;
}

// The parts of a text that matches the grammar of a real argument, the
// limits on values aside: blanks, [+-], digits [. digits] (not both runs
// empty), then optionally E or e, [+-] and decimal digits or "$" and
// hexadecimal digits.
struct RealText {
  Front front;
  std::string_view mantissa;  // digits [. digits]
  bool has_exponent = false;
  std::string_view exponent_sign;
  bool hexadecimal = false;
  std::string_view exponent_digits;  // without the "$"
};

std::optional<RealText> match_grammar(std::string_view text) {
  RealText t;
  t.front = split_front(text);
  const std::string_view s = t.front.rest;
  std::size_t i = 0;
  std::size_t digits = 0;
  for (; i < s.size() && is_decimal_digit(s[i]); ++i) ++digits;
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && is_decimal_digit(s[i]); ++i) ++digits;
  }
  if (digits == 0) return std::nullopt;
  t.mantissa = s.substr(0, i);
  if (i == s.size()) return t;
  if (s[i] != 'E' && s[i] != 'e') return std::nullopt;
  t.has_exponent = true;
  ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) t.exponent_sign = s.substr(i++, 1);
  if (i < s.size() && s[i] == '$') {
    t.hexadecimal = true;
    ++i;
  }
  const std::size_t begin = i;
  while (i < s.size() && (t.hexadecimal ? is_hexadecimal_digit(s[i]) : is_decimal_digit(s[i]))) ++i;
  if (i == begin || i != s.size()) return std::nullopt;
  t.exponent_digits = s.substr(begin);
  return t;
}

// The magnitude of digits in `base`, or nullopt above `limit`.
std::optional<std::uint64_t> magnitude_of(std::string_view digits, unsigned base,
                                          std::uint64_t limit) {
  std::uint64_t value = 0;
  for (const char c : digits) {
    const unsigned digit = is_decimal_digit(c)      ? static_cast<unsigned>(c - '0')
                           : (c >= 'a' && c <= 'f') ? static_cast<unsigned>(c - 'a' + 10)
                                                    : static_cast<unsigned>(c - 'A' + 10);
    value = value * base + digit;
    if (value > limit) return std::nullopt;
  }
  return value;
}

// strtold in the "C" locale on the whole text, or nullopt when it does not
// read all of it.
std::optional<long double> c_library_value(const std::string& text) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  char* end = nullptr;
  const long double value = strtold_l(text.c_str(), &end, c_locale);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

void check_stored(long double v, std::string_view input) {
  const std::optional<double> stored = zenota::round_to_stored(v);
  const long double magnitude = std::fabs(v);
  if (!stored) {
    ZENOTA_FUZZ_CHECK(magnitude > zenota::kRealLargest, input);
    return;
  }
  const long double s = *stored;
  if (s == 0) {
    ZENOTA_FUZZ_CHECK(magnitude < zenota::kRealSmallest, input);
    ZENOTA_FUZZ_CHECK(!std::signbit(s), input);
    return;
  }
  ZENOTA_FUZZ_CHECK(std::fabs(s) >= zenota::kRealSmallest && std::fabs(s) <= zenota::kRealLargest,
                    input);
  ZENOTA_FUZZ_CHECK(std::signbit(s) == std::signbit(v), input);
  // Within half a unit in the 40th bit of v's binade (the unit of s's own
  // binade is no smaller, and exactly half of it only at a tie).
  ZENOTA_FUZZ_CHECK(std::fabs(s - v) <= std::ldexp(1.0L, std::ilogb(v) - 40), input);
  // 40 significant bits: scaled to [2^39, 2^40) it is a whole number.
  const long double scaled = std::ldexp(std::fabs(s), 39 - std::ilogb(s));
  ZENOTA_FUZZ_CHECK(scaled == std::trunc(scaled), input);
}

void check_against_grammar(std::string_view text, long double v) {
  const std::optional<RealText> t = match_grammar(text);
  if (!t) {
    ZENOTA_FUZZ_CHECK(v == 0, text);
    return;
  }
  if (t->has_exponent && t->hexadecimal) {
    const std::optional<std::uint64_t> e =
        magnitude_of(t->exponent_digits, 16, kLargestHexadecimal);
    if (!e || *e > static_cast<std::uint64_t>(kLargestExponent)) {
      ZENOTA_FUZZ_CHECK(v == 0, text);
      return;
    }
    const std::string decimal = std::string(t->front.blanks) + std::string(t->front.sign) +
                                std::string(t->mantissa) + "E" + std::string(t->exponent_sign) +
                                std::to_string(*e);
    ZENOTA_FUZZ_CHECK(convert_real_argument(decimal) == v, text);
    return;
  }
  if (t->has_exponent &&
      !magnitude_of(t->exponent_digits, 10, static_cast<std::uint64_t>(kLargestExponent))) {
    ZENOTA_FUZZ_CHECK(v == 0, text);
    return;
  }
  const std::optional<long double> expected = c_library_value(std::string(text));
  ZENOTA_FUZZ_CHECK(expected.has_value(), text);  // the grammar is a subset of strtold's
  if (std::isinf(*expected) || std::fabs(*expected) < std::numeric_limits<long double>::min()) {
    ZENOTA_FUZZ_CHECK(v == 0, text);
  } else {
    ZENOTA_FUZZ_CHECK(v == *expected, text);
  }
}

void check_rewritings(std::string_view text, long double v) {
  const std::string s(text);
  ZENOTA_FUZZ_CHECK(convert_real_argument(" " + s) == v, text);
  ZENOTA_FUZZ_CHECK(convert_real_argument("\t" + s) == v, text);

  const Front f = split_front(text);
  const std::string blanks(f.blanks);
  const std::string sign(f.sign);
  const std::string rest(f.rest);
  if (f.sign.empty()) {
    ZENOTA_FUZZ_CHECK(convert_real_argument(blanks + "+" + rest) == v, text);
    ZENOTA_FUZZ_CHECK(convert_real_argument(blanks + "-" + rest) == -v, text);
  } else {
    ZENOTA_FUZZ_CHECK(convert_real_argument(blanks + "+" + sign + rest) == 0, text);
  }
  ZENOTA_FUZZ_CHECK(convert_real_argument(blanks + sign + "0" + rest) == v, text);
  if (text.find_first_of("Ee") == std::string_view::npos) {
    ZENOTA_FUZZ_CHECK(convert_real_argument(s + "E0") == v, text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const long double v = convert_real_argument(text);

  ZENOTA_FUZZ_CHECK(std::isfinite(v), text);
  ZENOTA_FUZZ_CHECK(v == 0 || std::fabs(v) >= std::numeric_limits<long double>::min(), text);
  ZENOTA_FUZZ_CHECK(convert_real_argument(text) == v, text);
  check_stored(v, text);

  if (text.find_first_not_of(kAlphabet) != std::string_view::npos) {
    ZENOTA_FUZZ_CHECK(v == 0, text);
  }
  check_against_grammar(text, v);
  check_rewritings(text, v);
  return 0;
}
