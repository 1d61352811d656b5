#pragma once
// Extended: the evaluation format in which every expression of the program
// is worked out before its result is stored: a 64-bit significand and a
// 15-bit exponent, rounding to nearest with ties to even, as the x87
// computes with its precision control at extended (common/extended_bits.hpp
// has its layout).
//
// This is the one name of that format in the program. On x86-64 it is the
// x87's own format, the compiler's long double; elsewhere, or with
// ZENOTA_SOFT_EVALUATION defined (CMake option of the same name), it is
// SoftExtended, the same arithmetic in software, bit for bit.
//
// Besides + - * /, comparisons and conversions from integers and doubles
// (exact) and to double (nearest), code uses the free functions below, which
// exist for either type.

#include "common/bit_cast.hpp"
#include "common/extended_bits.hpp"

#if defined(__x86_64__) && !defined(ZENOTA_SOFT_EVALUATION)
#define ZENOTA_HARDWARE_EVALUATION 1
#include <cmath>
#include <limits>
#include <type_traits>
#else
#include "common/soft_extended.hpp"
#endif

namespace zenota {

#if defined(ZENOTA_HARDWARE_EVALUATION)

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "on x86-64 zenota evaluates expressions in the x87 80-bit extended format");

using Extended = long double;

namespace extended_detail {
struct Layout {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::uint16_t padding[3];
};
static_assert(sizeof(Layout) == sizeof(Extended));
}  // namespace extended_detail

// The value of an encoding; constexpr, for constants given by their bits.
constexpr Extended from_bits(extended_bits::Bits b) noexcept {
  return bit_cast<Extended>(extended_detail::Layout{b.significand, b.sign_exponent, {}});
}

inline extended_bits::Bits to_bits(Extended x) noexcept {
  const auto layout = bit_cast<extended_detail::Layout>(x);
  return {layout.sign_exponent, layout.significand};
}

// Rounded toward zero to a whole number; exact.
inline Extended trunc(Extended x) noexcept { return std::trunc(x); }
// The magnitude.
inline Extended fabs(Extended x) noexcept { return std::fabs(x); }
// x - n y with n = trunc(x / y) taken exactly: exact, with the sign of x.
inline Extended fmod(Extended x, Extended y) noexcept { return std::fmod(x, y); }

#else

using Extended = SoftExtended;

constexpr Extended from_bits(extended_bits::Bits b) noexcept { return Extended::from_bits(b); }
constexpr extended_bits::Bits to_bits(Extended x) noexcept { return x.bits(); }

#endif

// Rounded toward minus infinity to a whole number; exact.
inline Extended floor(Extended x) noexcept {
  const Extended whole = trunc(x);
  return whole > x ? whole - 1 : whole;
}

}  // namespace zenota
