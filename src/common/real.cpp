#include "common/real.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace zenota {
namespace {

// The x87 extended format: a 64-bit significand with an explicit integer bit
// in the first eight bytes, then sign and 15-bit exponent (bias 16383).
constexpr int kExtendedBias = 16383;
constexpr int kExtendedMaxExponentField = 0x7FFF;
constexpr int kDroppedBits = 64 - kRealSignificandBits;  // 24
constexpr std::uint64_t kHalfDropped = std::uint64_t{1} << (kDroppedBits - 1);
constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDroppedBits) - 1;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr int kMinExponent = -128;  // of the smallest stored value, 2^-128
constexpr int kMaxExponent = 126;   // of the largest, just below 2^127

}  // namespace

std::optional<double> round_to_stored(long double x) noexcept {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  static_assert(sizeof(long double) >= 10);
  std::memcpy(&significand, &x, sizeof significand);
  std::memcpy(&sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8, sizeof sign_exponent);
  const bool negative = (sign_exponent & 0x8000U) != 0;
  int exponent_field = sign_exponent & 0x7FFF;

  if (exponent_field == kExtendedMaxExponentField) return std::nullopt;  // inf, NaN
  // Zero and extended subnormals (far below 2^-128), and the unnormal
  // encodings that no arithmetic produces.
  if (exponent_field == 0 || (significand & kIntegerBit) == 0) return 0.0;

  // Halves away from zero: add half of the dropped part to the magnitude.
  significand += kHalfDropped;
  if (significand < kHalfDropped) {  // carried out of the top bit
    significand = kIntegerBit;
    ++exponent_field;
  }
  significand &= ~kDroppedMask;

  const int exponent = exponent_field - kExtendedBias;  // value in [2^e, 2^(e+1))
  if (exponent < kMinExponent) return 0.0;
  if (exponent > kMaxExponent) return std::nullopt;

  const std::uint64_t fraction = (significand & ~kIntegerBit) >> 11;  // 52 bits for a double
  const std::uint64_t bits = (negative ? std::uint64_t{1} << 63 : 0) |
                             (static_cast<std::uint64_t>(exponent + 1023) << 52) | fraction;
  return std::bit_cast<double>(bits);
}

}  // namespace zenota
