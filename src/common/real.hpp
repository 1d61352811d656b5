#pragma once
// Real: the type of every real-valued quantity of the program.
//
// A Real holds a value of the six-byte stored format: a sign, an 8-bit
// exponent and a 40-bit significand (hidden leading bit included), covering
// magnitudes from 2^-128 (about 2.9e-39) to (2 - 2^-39) * 2^126 (about
// 1.7e38), with no negative zero. Every such value is exact in a double,
// which is how it is kept.
//
// Expressions are evaluated in Extended (64-bit significand) and rounded
// to the stored format only when assigned to a named quantity, that is when
// a Real is constructed from them. The results of the program depend on this
// order of roundings, so it is part of its behaviour.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "common/bit_cast.hpp"
#include "common/extended.hpp"
#include "common/run_failure.hpp"

static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE 754 binary64");

namespace zenota {

// The stored format's limits, exactly.
inline constexpr int kRealSignificandBits = 40;
inline constexpr Extended kRealSmallest = 0x1p-128;
inline constexpr Extended kRealLargest = 0x1.fffffffffep126;  // (2 - 2^-39) * 2^126

namespace real_detail {

// Stored values are kept as doubles; the rounding works on a double's bits.
constexpr int kDroppedBits = 53 - kRealSignificandBits;  // 13
constexpr std::uint64_t kHalfDropped = std::uint64_t{1} << (kDroppedBits - 1);
constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDroppedBits) - 1;
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kSmallestBits = std::uint64_t{1023 - 128} << 52;    // 2^-128
constexpr std::uint64_t kLargestBits = (std::uint64_t{1023 + 126} << 52) |  // (2 - 2^-39) * 2^126
                                       (((std::uint64_t{1} << 39) - 1) << kDroppedBits);

}  // namespace real_detail

// Rounds a double to the nearest 40-bit significand, halves away from zero,
// on its bits: the magnitude part of a double grows monotonically with the
// value, so adding half of the dropped part rounds a half upward in
// magnitude and carries into the exponent by itself. The result is a stored
// value for |x| in [2^-128, kRealLargest] and 0; outside it, see
// round_to_stored.
constexpr double round_double_to_stored(double x) noexcept {
  using namespace real_detail;
  return bit_cast<double>((bit_cast<std::uint64_t>(x) + kHalfDropped) & ~kDroppedMask);
}

// Rounds x to the stored format: to nearest 40-bit significand, halves away
// from zero; a rounded magnitude below 2^-128 becomes +0, and -0 becomes +0.
// Returns nullopt when the rounded magnitude exceeds kRealLargest or x is not
// finite.
// Inline: it runs for every stored quantity, a dozen times per table row.
inline std::optional<double> round_to_stored(Extended x) noexcept {
  using namespace real_detail;
  // Going through a double first rounds twice (to 53 bits, nearest even,
  // then to 40). That differs from rounding once only when the double lands
  // exactly halfway between two stored values while x does not; then x
  // itself decides.
  const double nearest = static_cast<double>(x);
  std::uint64_t magnitude = bit_cast<std::uint64_t>(nearest) & ~kSignBit;
  const std::uint64_t sign = bit_cast<std::uint64_t>(nearest) & kSignBit;
  const bool halfway = (magnitude & kDroppedMask) == kHalfDropped;
  if (halfway && static_cast<Extended>(nearest) != x &&
      fabs(x) < fabs(static_cast<Extended>(nearest))) {
    magnitude &= ~kDroppedMask;  // x lies below the halfway point
  } else {
    // On the magnitude alone, so that no NaN carries into the sign.
    magnitude = bit_cast<std::uint64_t>(round_double_to_stored(bit_cast<double>(magnitude)));
  }
  if (magnitude < kSmallestBits) return 0.0;          // also -0 and subnormals
  if (magnitude > kLargestBits) return std::nullopt;  // also inf and NaN
  return bit_cast<double>(sign | magnitude);
}

class Real {
 public:
  constexpr Real() noexcept = default;

  // Stores x: rounds it with round_to_stored and ends the run with failure
  // 205 at `where` when it does not fit.
  explicit Real(Extended x, FailureLocation where = {}) {
    const std::optional<double> stored = round_to_stored(x);
    if (!stored) report_run_failure(kFailureOverflow, where);
    value_ = *stored;
  }

  // A value already in the stored format, as round_to_stored returns it or
  // as exact arithmetic on stored values leaves it; taken as it is.
  static constexpr Real from_stored(double stored) noexcept {
    Real r;
    r.value_ = stored;
    return r;
  }

  // A Real enters every expression as an exact Extended.
  constexpr operator Extended() const noexcept { return value_; }

  constexpr double as_double() const noexcept { return value_; }

 private:
  double value_ = 0.0;
};

// Int: the integer part, truncated toward zero; exact.
inline Extended Int(Extended x) noexcept { return trunc(x); }

}  // namespace zenota
