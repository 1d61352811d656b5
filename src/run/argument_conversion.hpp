#pragma once
// Conversion of one command-line argument to a number.
//
// Neither conversion ever reports malformed text: anything that does not
// match the grammar, the empty text included, converts to 0.

#include <cstdint>
#include <string_view>

namespace zenota {

// Real argument. Grammar: blanks*, [+-], digits [. digits] (either run may be
// empty, not both), optionally [Ee] exponent, where the exponent is read as
// an integer argument and must lie in -4998..4998; nothing may follow.
// The decimal value is correctly rounded to long double (64-bit
// significand). A value beyond long double converts to 0 (invalid), one too
// small for it is valid and gives 0.
// Storing the result as a Real is what fails (205) for a valid value beyond
// the stored range.
long double convert_real_argument(std::string_view text);

// Integer argument. Grammar: blanks*, [+-], then decimal digits or "$" and
// hexadecimal digits (either case); nothing may follow. A decimal value must
// fit in a signed 32-bit integer, a hexadecimal magnitude in 32 bits;
// otherwise the result is 0.
std::int64_t convert_integer_argument(std::string_view text);

}  // namespace zenota
