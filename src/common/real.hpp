#pragma once
// Real: the type of every real-valued quantity of the program.
//
// A Real holds a value of the six-byte stored format: a sign, an 8-bit
// exponent and a 40-bit significand (hidden leading bit included), covering
// magnitudes from 2^-128 (about 2.9e-39) to (2 - 2^-39) * 2^126 (about
// 1.7e38), with no negative zero. Every such value is exact in a double,
// which is how it is kept.
//
// Expressions are evaluated in long double (64-bit significand) and rounded
// to the stored format only when assigned to a named quantity, that is when
// a Real is constructed from them. The results of the program depend on this
// order of roundings, so it is part of its behaviour.

#include <cmath>
#include <limits>
#include <optional>

#include "common/run_failure.hpp"

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "zenota evaluates expressions in the x87 80-bit extended format; "
              "long double must have a 64-bit significand and a 15-bit exponent "
              "(x86 or x86-64 with GCC or Clang)");
static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE 754 binary64");

namespace zenota {

// The stored format's limits, exactly.
inline constexpr int kRealSignificandBits = 40;
inline constexpr long double kRealSmallest = 0x1p-128L;
inline constexpr long double kRealLargest = 0x1.fffffffffep126L;  // (2 - 2^-39) * 2^126

// Rounds x to the stored format: to nearest 40-bit significand, halves away
// from zero; a rounded magnitude below 2^-128 becomes +0, and -0 becomes +0.
// Returns nullopt when the rounded magnitude exceeds kRealLargest or x is not
// finite.
std::optional<double> round_to_stored(long double x) noexcept;

class Real {
 public:
  constexpr Real() noexcept = default;

  // Stores x: rounds it with round_to_stored and ends the run with failure
  // 205 at `where` when it does not fit.
  explicit Real(long double x, FailureLocation where = {}) {
    const std::optional<double> stored = round_to_stored(x);
    if (!stored) report_run_failure(kFailureOverflow, where);
    value_ = *stored;
  }

  // A Real enters every expression as an exact long double.
  constexpr operator long double() const noexcept {
    return value_;
  }  // NOLINT(google-explicit-constructor)

  constexpr double as_double() const noexcept { return value_; }

 private:
  double value_ = 0.0;
};

// Int: the integer part, truncated toward zero. Applied to an expression it
// works at extended precision; the result is exact.
inline long double Int(long double x) noexcept { return std::trunc(x); }

}  // namespace zenota
