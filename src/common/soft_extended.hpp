#pragma once
// SoftExtended: the evaluation format in software, for processors without
// the x87. Every operation gives the bits the x87 gives with its precision
// control at extended and rounding to nearest: the exact result rounded
// once (extended_bits::round_and_pack), subnormal numbers included. A NaN
// comes out as the x87's default NaN or as the quieted operand; only
// whether a value is a NaN is meant to match, not which NaN it is.
//
// Everything is constexpr, so that constants and tables made by the
// compiler are what the same operations give at run time.

#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "common/bit_cast.hpp"
#include "common/extended_bits.hpp"

namespace zenota {

class SoftExtended {
 public:
  using Bits = extended_bits::Bits;

  constexpr SoftExtended() noexcept = default;

  // Integers of up to 64 bits are exact.
  template <std::integral T>
  constexpr SoftExtended(T v) noexcept  // NOLINT(google-explicit-constructor)
      : bits_(from_integer(is_negative(v), magnitude_of(v))) {}

  // Every double is exact.
  constexpr SoftExtended(double v) noexcept  // NOLINT(google-explicit-constructor)
      : bits_(from_double(v)) {}

#if defined(__x86_64__)
  // On x86-64 the hardware's long double is this format: the two convert
  // bit for bit, so that the tests can compare them.
  constexpr SoftExtended(long double v) noexcept  // NOLINT(google-explicit-constructor)
      : bits_(from_layout(bit_cast<HardwareLayout>(v))) {}
  explicit constexpr operator long double() const noexcept {
    return bit_cast<long double>(HardwareLayout{bits_.significand, bits_.sign_exponent, {}});
  }
#endif

  static constexpr SoftExtended from_bits(Bits b) noexcept {
    SoftExtended x;
    x.bits_ = b;
    return x;
  }
  constexpr Bits bits() const noexcept { return bits_; }

  // The nearest double (ties to even), as the x87 stores a double.
  explicit constexpr operator double() const noexcept { return to_double(bits_); }

  friend constexpr SoftExtended operator-(SoftExtended x) noexcept {
    x.bits_.sign_exponent ^= extended_bits::kSignBit;
    return x;
  }
  friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) noexcept {
    return from_bits(add(a.bits_, b.bits_, false));
  }
  friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) noexcept {
    return from_bits(add(a.bits_, b.bits_, true));
  }
  friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept {
    return from_bits(multiply(a.bits_, b.bits_));
  }
  friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) noexcept {
    return from_bits(divide(a.bits_, b.bits_));
  }
  constexpr SoftExtended& operator+=(SoftExtended b) noexcept { return *this = *this + b; }
  constexpr SoftExtended& operator-=(SoftExtended b) noexcept { return *this = *this - b; }
  constexpr SoftExtended& operator*=(SoftExtended b) noexcept { return *this = *this * b; }
  constexpr SoftExtended& operator/=(SoftExtended b) noexcept { return *this = *this / b; }

  // IEEE comparisons: -0 equals +0, a NaN is unordered with everything.
  friend constexpr bool operator==(SoftExtended a, SoftExtended b) noexcept {
    return order(a.bits_, b.bits_) == Order::equal;
  }
  friend constexpr bool operator!=(SoftExtended a, SoftExtended b) noexcept { return !(a == b); }
  friend constexpr bool operator<(SoftExtended a, SoftExtended b) noexcept {
    return order(a.bits_, b.bits_) == Order::less;
  }
  friend constexpr bool operator>(SoftExtended a, SoftExtended b) noexcept { return b < a; }
  friend constexpr bool operator<=(SoftExtended a, SoftExtended b) noexcept {
    const Order o = order(a.bits_, b.bits_);
    return o == Order::less || o == Order::equal;
  }
  friend constexpr bool operator>=(SoftExtended a, SoftExtended b) noexcept { return b <= a; }

  // Rounded toward zero to a whole number; exact.
  constexpr SoftExtended truncated() const noexcept { return from_bits(truncate(bits_)); }
  constexpr SoftExtended magnitude() const noexcept {
    return from_bits(
        {static_cast<std::uint16_t>(bits_.sign_exponent & extended_bits::kExponentMask),
         bits_.significand});
  }
  // *this - n y with n = trunc(*this / y) taken exactly: exact, with the
  // sign of *this.
  constexpr SoftExtended remainder_toward_zero(SoftExtended y) const noexcept {
    return from_bits(remainder_bits(bits_, y.bits_));
  }

 private:
  using U128 = extended_bits::U128;
  static constexpr std::uint64_t kLeadingBit = extended_bits::kLeadingBit;
  static constexpr std::int32_t kBias = extended_bits::kBias;
  static constexpr std::int32_t kInfiniteExponent = extended_bits::kInfiniteExponent;
  static constexpr Bits kDefaultNaN{0xFFFF, 0xC000000000000000};

  // A finite nonzero value as (-1)^negative * significand * 2^(exponent - 63),
  // the significand's top bit set (a subnormal one normalised).
  struct Unpacked {
    bool negative = false;
    std::int32_t exponent = 0;
    std::uint64_t significand = 0;
  };

  template <std::integral T>
  static constexpr bool is_negative(T v) {
    if constexpr (std::is_signed_v<T>) return v < 0;
    return false;
  }
  template <std::integral T>
  static constexpr std::uint64_t magnitude_of(T v) {
    const auto u = static_cast<std::uint64_t>(v);
    return is_negative(v) ? 0 - u : u;
  }

#if defined(__x86_64__)
  struct HardwareLayout {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
    std::uint16_t padding[3];
  };
  static_assert(sizeof(HardwareLayout) == sizeof(long double));
  static constexpr Bits from_layout(HardwareLayout l) { return {l.sign_exponent, l.significand}; }
#endif

  static constexpr bool negative(Bits b) {
    return (b.sign_exponent & extended_bits::kSignBit) != 0;
  }
  static constexpr std::int32_t biased(Bits b) {
    return b.sign_exponent & extended_bits::kExponentMask;
  }
  static constexpr bool is_special(Bits b) { return biased(b) == kInfiniteExponent; }
  static constexpr bool is_nan(Bits b) { return is_special(b) && (b.significand << 1) != 0; }
  static constexpr bool is_infinite(Bits b) { return is_special(b) && (b.significand << 1) == 0; }
  static constexpr bool is_zero(Bits b) { return biased(b) == 0 && b.significand == 0; }
  static constexpr Bits quiet(Bits b) {
    return {b.sign_exponent, b.significand | (kLeadingBit >> 1)};
  }
  static constexpr Bits signed_zero(bool n) {
    return {n ? extended_bits::kSignBit : std::uint16_t{0}, 0};
  }
  static constexpr Bits signed_infinity(bool n) {
    return {static_cast<std::uint16_t>((n ? extended_bits::kSignBit : 0) | kInfiniteExponent),
            kLeadingBit};
  }

  static constexpr Unpacked unpack(Bits b) {
    const std::int32_t e = biased(b);
    if (e != 0) return {negative(b), e - kBias, b.significand};
    const int shift = std::countl_zero(b.significand);
    return {negative(b), 1 - kBias - shift, b.significand << shift};
  }

  // The exact value of a normalised 64-bit significand, packed.
  static constexpr Bits pack_exact(Unpacked u) {
    return extended_bits::round_and_pack(u.negative, u.exponent, {u.significand, 0});
  }

  static constexpr Bits from_integer(bool n, std::uint64_t magnitude) {
    if (magnitude == 0) return {};
    const int shift = std::countl_zero(magnitude);
    return pack_exact({n, 63 - shift, magnitude << shift});
  }

  static constexpr Bits from_double(double v) {
    const auto bits = bit_cast<std::uint64_t>(v);
    const bool n = (bits >> 63) != 0;
    const auto e = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (e == 0x7FF) {
      return fraction == 0 ? signed_infinity(n)
                           : Bits{static_cast<std::uint16_t>((n ? extended_bits::kSignBit : 0) |
                                                             kInfiniteExponent),
                                  0xC000000000000000 | (fraction << 11)};
    }
    if (e == 0) {
      if (fraction == 0) return signed_zero(n);
      const int shift = std::countl_zero(fraction);
      return pack_exact({n, -1074 + 63 - shift, fraction << shift});
    }
    return pack_exact({n, e - 1023, kLeadingBit | (fraction << 11)});
  }

  static constexpr double to_double(Bits b) {
    const std::uint64_t sign = negative(b) ? kLeadingBit : 0;
    if (is_nan(b)) {
      return bit_cast<double>(sign | 0x7FF8000000000000 | (b.significand << 1 >> 12));
    }
    if (is_infinite(b)) return bit_cast<double>(sign | 0x7FF0000000000000);
    if (is_zero(b)) return bit_cast<double>(sign);
    const Unpacked u = unpack(b);
    std::int32_t e = u.exponent + 1023;  // the double's biased exponent
    if (e >= 0x7FF) return bit_cast<double>(sign | 0x7FF0000000000000);
    U128 m{u.significand, 0};
    if (e <= 0) {
      m = extended_bits::shift_right_jam(m, 1 - e);
      e = 0;
    } else {
      --e;  // the leading bit, added below, brings it back
    }
    const std::uint64_t kept = m.hi >> 11;
    const std::uint64_t dropped = m.hi & 0x7FF;
    const bool up = dropped > 0x400 || (dropped == 0x400 && (m.lo != 0 || (kept & 1) != 0));
    // A carry out of the significand steps the exponent, up to infinity.
    const std::uint64_t magnitude = (static_cast<std::uint64_t>(e) << 52) + kept + (up ? 1 : 0);
    return bit_cast<double>(sign |
                            (magnitude < 0x7FF0000000000000 ? magnitude : 0x7FF0000000000000));
  }

  static constexpr Bits add(Bits a, Bits b, bool subtract) {
    if (subtract) b.sign_exponent ^= extended_bits::kSignBit;
    if (is_nan(a)) return quiet(a);
    if (is_nan(b)) return quiet(b);
    if (is_infinite(a)) return is_infinite(b) && negative(a) != negative(b) ? kDefaultNaN : a;
    if (is_infinite(b)) return b;
    if (is_zero(a)) return is_zero(b) ? signed_zero(negative(a) && negative(b)) : b;
    if (is_zero(b)) return a;
    Unpacked x = unpack(a);
    Unpacked y = unpack(b);
    if (y.exponent > x.exponent || (y.exponent == x.exponent && y.significand > x.significand)) {
      std::swap(x, y);
    }
    const U128 small = extended_bits::shift_right_jam({y.significand, 0}, x.exponent - y.exponent);
    std::int32_t e = x.exponent;
    if (x.negative == y.negative) {
      U128 sum{x.significand + small.hi, small.lo};
      if (sum.hi < x.significand) {  // carry: one bit more
        sum = extended_bits::shift_right_jam(sum, 1);
        sum.hi |= kLeadingBit;
        ++e;
      }
      return extended_bits::round_and_pack(x.negative, e, sum);
    }
    // |x| >= |y|; within 128 bits the difference is exact when the
    // exponents differ by at most one, and otherwise cancels at most one
    // bit, far above the sticky bit.
    U128 difference{x.significand - small.hi - (small.lo != 0 ? 1 : 0), 0 - small.lo};
    if (difference.hi == 0 && difference.lo == 0) return {};  // +0 when rounding to nearest
    const int shift =
        difference.hi != 0 ? std::countl_zero(difference.hi) : 64 + std::countl_zero(difference.lo);
    difference = shift_left(difference, shift);
    return extended_bits::round_and_pack(x.negative, e - shift, difference);
  }

  static constexpr U128 shift_left(U128 x, int n) {
    if (n == 0) return x;
    if (n >= 64) return {x.lo << (n - 64), 0};
    return {(x.hi << n) | (x.lo >> (64 - n)), x.lo << n};
  }

  // The exact 128-bit product.
  static constexpr U128 multiply_wide(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a_lo = a & 0xFFFFFFFF;
    const std::uint64_t a_hi = a >> 32;
    const std::uint64_t b_lo = b & 0xFFFFFFFF;
    const std::uint64_t b_hi = b >> 32;
    const std::uint64_t low = a_lo * b_lo;
    const std::uint64_t middle1 = a_hi * b_lo;
    const std::uint64_t middle2 = a_lo * b_hi;
    const std::uint64_t high = a_hi * b_hi;
    const std::uint64_t middle = (low >> 32) + (middle1 & 0xFFFFFFFF) + (middle2 & 0xFFFFFFFF);
    return {high + (middle1 >> 32) + (middle2 >> 32) + (middle >> 32),
            (middle << 32) | (low & 0xFFFFFFFF)};
  }

  static constexpr Bits multiply(Bits a, Bits b) {
    const bool n = negative(a) != negative(b);
    if (is_nan(a)) return quiet(a);
    if (is_nan(b)) return quiet(b);
    if (is_infinite(a) || is_infinite(b)) {
      return is_zero(a) || is_zero(b) ? kDefaultNaN : signed_infinity(n);
    }
    if (is_zero(a) || is_zero(b)) return signed_zero(n);
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    U128 product = multiply_wide(x.significand, y.significand);  // [2^126, 2^128)
    std::int32_t e = x.exponent + y.exponent + 1;
    if ((product.hi & kLeadingBit) == 0) {
      product = shift_left(product, 1);
      --e;
    }
    return extended_bits::round_and_pack(n, e, product);
  }

  static constexpr Bits divide(Bits a, Bits b) {
    const bool n = negative(a) != negative(b);
    if (is_nan(a)) return quiet(a);
    if (is_nan(b)) return quiet(b);
    if (is_infinite(a)) return is_infinite(b) ? kDefaultNaN : signed_infinity(n);
    if (is_infinite(b)) return signed_zero(n);
    if (is_zero(b)) return is_zero(a) ? kDefaultNaN : signed_infinity(n);
    if (is_zero(a)) return signed_zero(n);
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    // Long division, one quotient bit per step; the remainder r, below
    // 2 y, takes 65 bits: `carry` is its top one.
    std::int32_t e = x.exponent - y.exponent;
    std::uint64_t r = x.significand;
    bool carry = false;
    if (r < y.significand) {
      carry = (r & kLeadingBit) != 0;
      r <<= 1;
      --e;
    }
    std::uint64_t quotient = 0;
    for (int i = 0; i < 64; ++i) {
      quotient <<= 1;
      if (carry || r >= y.significand) {
        r -= y.significand;
        quotient |= 1;
      }
      carry = (r & kLeadingBit) != 0;
      r <<= 1;
    }
    const bool half = carry || r >= y.significand;
    if (half) r -= y.significand;
    const bool rest = r != 0;
    return extended_bits::round_and_pack(n, e,
                                         {quotient, (half ? kLeadingBit : 0) | (rest ? 1U : 0U)});
  }

  enum class Order { less, equal, greater, unordered };

  static constexpr Order order(Bits a, Bits b) {
    if (is_nan(a) || is_nan(b)) return Order::unordered;
    if (is_zero(a) && is_zero(b)) return Order::equal;
    // Sign and magnitude: the magnitude's bits grow with the value.
    const auto key = [](Bits x) {
      return U128{static_cast<std::uint64_t>(biased(x)), x.significand};
    };
    const U128 ka = key(a);
    const U128 kb = key(b);
    const bool a_below_b_in_magnitude = ka.hi < kb.hi || (ka.hi == kb.hi && ka.lo < kb.lo);
    const bool same_magnitude = ka.hi == kb.hi && ka.lo == kb.lo;
    if (negative(a) != negative(b)) return negative(a) ? Order::less : Order::greater;
    if (same_magnitude) return Order::equal;
    return a_below_b_in_magnitude != negative(a) ? Order::less : Order::greater;
  }

  static constexpr Bits truncate(Bits b) {
    if (is_special(b) || is_zero(b)) return is_nan(b) ? quiet(b) : b;
    const Unpacked u = unpack(b);
    if (u.exponent >= 63) return b;  // whole already
    if (u.exponent < 0) return signed_zero(u.negative);
    const std::uint64_t fraction_bits = (std::uint64_t{1} << (63 - u.exponent)) - 1;
    return pack_exact({u.negative, u.exponent, u.significand & ~fraction_bits});
  }

  static constexpr Bits remainder_bits(Bits a, Bits b) {
    if (is_nan(a)) return quiet(a);
    if (is_nan(b)) return quiet(b);
    if (is_infinite(a) || is_zero(b)) return kDefaultNaN;
    if (is_zero(a) || is_infinite(b)) return a;
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    if (x.exponent < y.exponent) return a;
    // r = x.significand * 2^(x.exponent - y.exponent) mod y.significand,
    // one doubling at a time; r below 2 y takes 65 bits.
    std::uint64_t r = x.significand;
    if (r >= y.significand) r -= y.significand;
    for (std::int32_t i = x.exponent - y.exponent; i > 0; --i) {
      const bool carry = (r & kLeadingBit) != 0;
      r <<= 1;
      if (carry || r >= y.significand) r -= y.significand;
    }
    if (r == 0) return signed_zero(x.negative);
    const int shift = std::countl_zero(r);
    return pack_exact({x.negative, y.exponent - shift, r << shift});
  }

  Bits bits_;
};

// Declared here as well, so that they are found for operands that only
// convert to SoftExtended (a stored Real, an integer).
constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) noexcept;
constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) noexcept;
constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept;
constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) noexcept;
constexpr bool operator==(SoftExtended a, SoftExtended b) noexcept;
constexpr bool operator!=(SoftExtended a, SoftExtended b) noexcept;
constexpr bool operator<(SoftExtended a, SoftExtended b) noexcept;
constexpr bool operator>(SoftExtended a, SoftExtended b) noexcept;
constexpr bool operator<=(SoftExtended a, SoftExtended b) noexcept;
constexpr bool operator>=(SoftExtended a, SoftExtended b) noexcept;

constexpr SoftExtended trunc(SoftExtended x) noexcept { return x.truncated(); }
constexpr SoftExtended fabs(SoftExtended x) noexcept { return x.magnitude(); }
constexpr SoftExtended fmod(SoftExtended x, SoftExtended y) noexcept {
  return x.remainder_toward_zero(y);
}

}  // namespace zenota
