#pragma once
// Conversion of one command-line argument to a number.
//
// Neither conversion ever reports malformed text: anything that does not
// match the grammar, the empty text included, converts to 0.

#include <cstdint>
#include <string_view>

#include "common/extended.hpp"

namespace zenota {

// Real argument. Grammar: blanks* (space, tab), [+-], digits [. digits]
// (either run of digits may be empty, not both), optionally [Ee] and an
// exponent written as an integer argument without blanks, whose value must
// lie in -4998..4998; nothing may follow.
// Returns the decimal value correctly rounded to Extended (64-bit
// significand, ties to even; common/decimal_to_extended.hpp). A value that
// rounds beyond the largest Extended is treated as malformed and gives 0; one below the smallest
// normal Extended is valid and gives 0. Storing the result as a Real is what fails (205) for a
// valid value beyond the stored range.
Extended convert_real_argument(std::string_view text);

// Integer argument. Grammar: blanks* (space, tab), [+-], then decimal digits
// or "$" and hexadecimal digits (either case); nothing may follow. A decimal
// value must fit in a signed 32-bit integer (-2^31..2^31-1); a hexadecimal
// magnitude must fit in 32 bits and the sign then applies to it, so "$FFFFFFFF"
// is 4294967295 and "-$1" is -1. Otherwise the result is 0. The range of the
// field that receives the value is checked by the caller.
std::int64_t convert_integer_argument(std::string_view text);

}  // namespace zenota
