#pragma once
// Decimal to the evaluation format, correctly rounded.

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/extended.hpp"

namespace zenota {

// The Extended nearest to digits * 10^scale (ties to even), negated when
// `negative`. digits is a run of decimal digits of any length ('0'..'9'
// only; leading and trailing zeros allowed). Returns nullopt when the
// magnitude rounds beyond the largest finite Extended, and +0 when it is 0
// or rounds below the smallest normal Extended, 2^-16382 (about 3.36e-4932).
//
// Exact big-integer arithmetic: digits * 5^scale for scale >= 0, else
// digits / 5^-scale by long division, each scaled by 2^scale, then rounded
// once. The work grows with the digits kept (at most 12001, see the .cpp)
// and with |scale|, which matters only within the format's range.
std::optional<Extended> decimal_to_extended(bool negative, std::string_view digits,
                                            std::int64_t scale);

}  // namespace zenota
