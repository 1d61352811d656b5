#include "table/significant_digits.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "common/bit_cast.hpp"

namespace zenota {
namespace {

// A double's magnitude is m * 2^e with m < 2^53. Its exact decimal value is
// the integer m * 2^e when e >= 0 and m * 5^-e * 10^e when e < 0: all its
// digits are those of the integer N = m * 2^e or m * 5^-e, which is built
// here in base 10^9, least significant limb first, and then read from the
// top.
constexpr std::uint32_t kLimbBase = 1'000'000'000;
constexpr int kLimbDigits = 9;
// The largest N: m < 2^53 times 5^1074 (the smallest subnormal is
// 2^-1074), below 10^767, so 86 limbs; m * 2^e stays below 2^1024, 309
// digits.
constexpr std::size_t kMaxLimbs = 86;
// The factors applied at once, below 2^32 so that limb * factor + carry
// stays below 2^64.
constexpr std::uint32_t kTwoToThe29 = std::uint32_t{1} << 29;
constexpr int kTwoSteps = 29;
constexpr std::uint32_t kFiveToThe13 = 1'220'703'125;
constexpr int kFiveSteps = 13;

class DecimalNatural {
 public:
  explicit DecimalNatural(std::uint64_t m) {  // m < 10^18
    limb_[0] = static_cast<std::uint32_t>(m % kLimbBase);
    limb_[1] = static_cast<std::uint32_t>(m / kLimbBase);
    size_ = limb_[1] != 0 ? 2 : 1;
  }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t v = std::uint64_t{limb_[i]} * factor + carry;  // < 2^62
      limb_[i] = static_cast<std::uint32_t>(v % kLimbBase);
      carry = v / kLimbBase;  // < 2^31
    }
    while (carry != 0) {
      limb_[size_++] = static_cast<std::uint32_t>(carry % kLimbBase);
      carry /= kLimbBase;
    }
  }

  void multiply_by_power_of_two(int n) {
    for (; n >= kTwoSteps; n -= kTwoSteps) multiply(kTwoToThe29);
    if (n > 0) multiply(std::uint32_t{1} << n);
  }

  void multiply_by_power_of_five(int n) {
    for (; n >= kFiveSteps; n -= kFiveSteps) multiply(kFiveToThe13);
    std::uint32_t rest = 1;
    for (; n > 0; --n) rest *= 5;
    if (rest > 1) multiply(rest);
  }

  std::size_t size() const { return size_; }
  std::uint32_t limb(std::size_t i) const { return limb_[i]; }

 private:
  std::array<std::uint32_t, kMaxLimbs> limb_{};
  std::size_t size_ = 0;  // [1, 86]; the top limb is not 0 unless N is
};

// The number of decimal digits of a limb v > 0, [1, 9].
int digit_count(std::uint32_t v) {
  int n = 1;
  for (std::uint32_t power = 10; n < kLimbDigits && v >= power; power *= 10) ++n;
  return n;
}

// The first 19 digits of N and whether any digit after them is not 0.
class LeadingDigits {
 public:
  void take(int digit) {
    if (taken_ < kKept) {
      digit_[taken_++] = static_cast<char>('0' + digit);
    } else if (digit != 0) {
      rest_nonzero_ = true;
    }
  }

  void take_limb(std::uint32_t v, int digits) {
    if (taken_ == kKept) {
      rest_nonzero_ = rest_nonzero_ || v != 0;
      return;
    }
    std::uint32_t unit = 1;
    for (int i = 1; i < digits; ++i) unit *= 10;
    for (; unit > 0; unit /= 10) take(static_cast<int>(v / unit % 10));
  }

  // The 18 digits rounded at the 19th, to nearest, ties to even; returns
  // whether a carry ran out of the leading digit (then 1 followed by zeros).
  bool round_to(DecimalDigits& d) const {
    for (int i = 0; i < kSignificantDigits; ++i) d.digit[i] = i < taken_ ? digit_[i] : '0';
    d.count = kSignificantDigits;
    if (taken_ < kKept) return false;  // all digits kept
    const char next = digit_[kSignificantDigits];
    const bool odd = (d.digit[kSignificantDigits - 1] - '0') % 2 != 0;
    if (next < '5' || (next == '5' && !rest_nonzero_ && !odd)) return false;
    int i = kSignificantDigits - 1;
    for (; i >= 0 && d.digit[i] == '9'; --i) d.digit[i] = '0';
    if (i >= 0) {
      ++d.digit[i];
      return false;
    }
    d.digit[0] = '1';
    return true;
  }

 private:
  static constexpr int kKept = kSignificantDigits + 1;
  std::array<char, kKept> digit_{};
  int taken_ = 0;  // [0, 19]
  bool rest_nonzero_ = false;
};

}  // namespace

DecimalDigits significant_digits(double x) {
  constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;
  constexpr int kExponentBias = 1023 + 52;  // of the significand read as an integer
  const auto bits = bit_cast<std::uint64_t>(x);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & kFractionMask;
  int e = 1 - kExponentBias;  // a subnormal
  if (biased != 0) {
    m |= kFractionMask + 1;
    e = biased - kExponentBias;
  }
  DecimalDigits d;
  if (m == 0) return d;
  // Trailing zero bits only make N longer: a stored value has at least 13.
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  e += zeros;  // [-1074, 971]

  DecimalNatural n(m);
  if (e >= 0) {
    n.multiply_by_power_of_two(e);
  } else {
    n.multiply_by_power_of_five(-e);
  }
  LeadingDigits leading;
  const std::size_t top = n.size() - 1;
  const int top_digits = digit_count(n.limb(top));
  leading.take_limb(n.limb(top), top_digits);
  for (std::size_t i = top; i-- > 0;) leading.take_limb(n.limb(i), kLimbDigits);

  // The leading digit's position: N's digits, less one, plus the 10^e of
  // the negative case.
  d.exponent = top_digits - 1 + kLimbDigits * static_cast<int>(top) + (e < 0 ? e : 0);
  if (leading.round_to(d)) ++d.exponent;
  return d;
}

}  // namespace zenota
