#pragma once
// The leading significant decimal digits of a double's exact value.

#include <array>

namespace zenota {

// A magnitude is reduced to this many significant decimal digits.
inline constexpr int kSignificantDigits = 18;

// A magnitude's leading significant digits ('0' to '9'): the first stands
// at the decimal position `exponent` (10^exponent), each next one a position
// lower; every position outside the first `count` digits holds a 0.
struct DecimalDigits {
  std::array<char, kSignificantDigits> digit{};
  int count = 0;     // [0, 18]
  int exponent = 0;  // [-39, 38] for a stored value, [-324, 308] for a double
};

// The magnitude of x, a finite double of either sign, to 18 significant
// digits, rounded once from its exact binary value: to nearest, ties to
// even. count is 18, or 0 for a zero. Integer arithmetic only, so that the
// digits do not depend on the library's conversions or the locale.
DecimalDigits significant_digits(double x);

}  // namespace zenota
