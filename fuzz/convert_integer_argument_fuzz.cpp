// Fuzz target: convert_integer_argument on arbitrary text.
//
// Properties checked for every input:
// - the result is 0 or lies within 32 bits: -2^31..2^31-1 for a decimal
//   text, a magnitude of at most 2^32-1 for a hexadecimal one;
// - it is what std::from_chars makes of the digits (signed 32-bit for
//   decimal, unsigned 32-bit for hexadecimal, the sign applied after), 0
//   where that does not fit, and 0 for text that does not match the grammar,
//   in particular text with a character outside its alphabet;
// - a blank in front and a "+" before an unsigned text change nothing, a "-"
//   before an unsigned text negates a nonzero value, and a second sign makes
//   the text malformed.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz_check.hpp"
#include "run/argument_conversion.hpp"

namespace {

using zenota::convert_integer_argument;

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kAlphabet = " \t+-$0123456789abcdefABCDEF";
constexpr std::string_view kDecimalDigits = "0123456789";
constexpr std::string_view kHexadecimalDigits = "0123456789abcdefABCDEF";
constexpr std::int64_t kLargestMagnitude = 0xFFFFFFFF;  // 2^32 - 1

// What the grammar gives for the text after its blanks: [+-], then decimal
// digits or "$" and hexadecimal digits, nothing after them.
std::int64_t expected_value(std::string_view rest) {
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  const bool hexadecimal = !rest.empty() && rest.front() == '$';
  if (hexadecimal) rest.remove_prefix(1);
  const std::string_view digits = hexadecimal ? kHexadecimalDigits : kDecimalDigits;
  if (rest.empty() || rest.find_first_not_of(digits) != std::string_view::npos) return 0;

  const char* const first = rest.data();
  const char* const last = rest.data() + rest.size();
  if (hexadecimal) {
    std::uint32_t magnitude = 0;
    const std::from_chars_result r = std::from_chars(first, last, magnitude, 16);
    if (r.ec != std::errc{} || r.ptr != last) return 0;
    return negative ? -std::int64_t{magnitude} : std::int64_t{magnitude};
  }
  // The sign goes with the digits, so that -2^31 fits.
  const std::string signed_digits = (negative ? "-" : "") + std::string(rest);
  std::int32_t value = 0;
  const char* const signed_last = signed_digits.data() + signed_digits.size();
  const std::from_chars_result r = std::from_chars(signed_digits.data(), signed_last, value);
  if (r.ec != std::errc{} || r.ptr != signed_last) return 0;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::int64_t v = convert_integer_argument(text);

  ZENOTA_FUZZ_CHECK(v >= -kLargestMagnitude && v <= kLargestMagnitude, text);
  if (text.find('$') == std::string_view::npos) {
    ZENOTA_FUZZ_CHECK(v >= INT32_MIN && v <= INT32_MAX, text);
  }
  if (text.find_first_not_of(kAlphabet) != std::string_view::npos) {
    ZENOTA_FUZZ_CHECK(v == 0, text);
  }

  const std::size_t blanks_end = std::min(text.find_first_not_of(kBlanks), text.size());
  const std::string blanks(text.substr(0, blanks_end));
  const std::string rest(text.substr(blanks_end));
  ZENOTA_FUZZ_CHECK(v == expected_value(rest), text);

  ZENOTA_FUZZ_CHECK(convert_integer_argument(" " + std::string(text)) == v, text);
  ZENOTA_FUZZ_CHECK(convert_integer_argument("\t" + std::string(text)) == v, text);
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    ZENOTA_FUZZ_CHECK(convert_integer_argument(blanks + "-" + rest) == 0, text);
  } else {
    ZENOTA_FUZZ_CHECK(convert_integer_argument(blanks + "+" + rest) == v, text);
    if (v != 0) ZENOTA_FUZZ_CHECK(convert_integer_argument(blanks + "-" + rest) == -v, text);
  }
  return 0;
}
