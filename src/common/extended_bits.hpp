#pragma once
// The evaluation format's encoding and its one rounding.
//
// An Extended is 80 bits: a sign, a 15-bit biased exponent and a 64-bit
// significand whose leading bit is explicit (the x87's layout). A finite
// nonzero value is
//
//   significand * 2^(exponent - 16383 - 63)   exponent 1..32766, leading bit set
//   significand * 2^(1 - 16383 - 63)          exponent 0, leading bit clear
//
// the second being the subnormal numbers, below 2^-16382. Exponent 32767
// holds the infinities (significand 2^63) and the NaNs.
//
// round_and_pack is the one place where a result is rounded to this
// format: the software arithmetic and the decimal conversion both end in it.

#include <bit>
#include <cstdint>

namespace zenota::extended_bits {

struct Bits {
  std::uint16_t sign_exponent = 0;
  std::uint64_t significand = 0;

  friend constexpr bool operator==(Bits, Bits) = default;
};

inline constexpr std::int32_t kBias = 16383;
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint16_t kExponentMask = 0x7FFF;
inline constexpr std::int32_t kInfiniteExponent = 0x7FFF;
inline constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

// An unsigned 128-bit number as two halves.
struct U128 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
};

// x shifted right by n bits, the bits shifted out ORed into the lowest bit
// (the sticky bit), so that x stays above any value it was above.
constexpr U128 shift_right_jam(U128 x, std::int32_t n) {
  if (n <= 0) return x;
  if (n >= 128) return {0, (x.hi | x.lo) != 0 ? 1U : 0U};
  if (n >= 64) {
    const std::int32_t m = n - 64;
    const std::uint64_t lost = (m == 0 ? 0 : x.hi << (64 - m)) | x.lo;
    return {0, (x.hi >> m) | (lost != 0 ? 1U : 0U)};
  }
  const std::uint64_t lost = x.lo << (64 - n);
  return {x.hi >> n, (x.hi << (64 - n)) | (x.lo >> n) | (lost != 0 ? 1U : 0U)};
}

// The value (-1)^negative * m * 2^(exponent - 127), m's top bit set, that is
// m.hi, m.lo as a binary fraction 1.xxx times 2^exponent, rounded to the
// format: to nearest with ties to even, gradually underflowing below
// 2^-16382, an infinity beyond the largest finite value.
constexpr Bits round_and_pack(bool negative, std::int32_t exponent, U128 m) {
  const std::uint16_t sign = negative ? kSignBit : 0;
  std::int32_t biased = exponent + kBias;
  if (biased <= 0) {  // subnormal: the significand's bits from 2^-16445 up
    m = shift_right_jam(m, 1 - biased);
    biased = 0;
  }
  std::uint64_t significand = m.hi;
  const bool up = m.lo > kLeadingBit || (m.lo == kLeadingBit && (significand & 1) != 0);
  if (up) {
    ++significand;
    if (significand == 0) {  // carried out of 64 bits
      significand = kLeadingBit;
      ++biased;
    } else if (biased == 0 && significand == kLeadingBit) {
      biased = 1;  // rounded up to the smallest normal number
    }
  }
  if (biased >= kInfiniteExponent) {
    return {static_cast<std::uint16_t>(sign | kInfiniteExponent), kLeadingBit};
  }
  return {static_cast<std::uint16_t>(sign | biased), significand};
}

}  // namespace zenota::extended_bits
