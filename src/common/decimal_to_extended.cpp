#include "common/decimal_to_extended.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/extended_bits.hpp"

namespace zenota {
namespace {

using extended_bits::U128;

// Significant digits kept. Every midpoint between two adjacent Extendeds,
// subnormal ones included, is an odd multiple of a power of two with at
// most 11515 significant decimal digits. Keeping this many digits and
// replacing any further ones by a single nonzero digit therefore never
// moves a value across a midpoint or onto one, so the rounding is
// unchanged, and the work stays bounded for texts of any length.
constexpr std::size_t kKeptDigits = 12000;

// Decimal exponents (of the leading digit) beyond which the magnitude is
// at least 10^4933, above the largest Extended (about 1.19e4932), or below
// 10^-4932, under the smallest normal one (about 3.36e-4932) by more than
// any rounding can make up.
constexpr std::int64_t kLargestLeadingExponent = 4932;
constexpr std::int64_t kSmallestLeadingExponent = -4933;

// A natural number in base 2^32, least significant limb first, without
// leading zero limbs (zero is empty).
using Natural = std::vector<std::uint32_t>;

void multiply_add(Natural& x, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : x) {
    const std::uint64_t v = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(v);
    carry = v >> 32;
  }
  if (carry != 0) x.push_back(static_cast<std::uint32_t>(carry));
}

Natural from_digits(std::string_view digits) {
  constexpr std::size_t kChunk = 9;  // 10^9 < 2^32
  Natural x;
  x.reserve(digits.size() / 9 + 2);
  std::size_t i = 0;
  while (i < digits.size()) {
    const std::size_t n = i == 0 && digits.size() % kChunk != 0 ? digits.size() % kChunk : kChunk;
    std::uint32_t factor = 1;
    std::uint32_t chunk = 0;
    for (std::size_t k = 0; k < n; ++k) {
      factor *= 10;
      chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i + k] - '0');
    }
    multiply_add(x, factor, chunk);
    i += n;
  }
  return x;
}

void multiply_by_power_of_five(Natural& x, std::int64_t n) {
  constexpr std::uint32_t kFiveToThe13 = 1220703125;  // below 2^32
  for (; n >= 13; n -= 13) multiply_add(x, kFiveToThe13, 0);
  std::uint32_t rest = 1;
  for (; n > 0; --n) rest *= 5;
  multiply_add(x, rest, 0);
}

std::int64_t bit_length(const Natural& x) {
  if (x.empty()) return 0;
  return 32 * static_cast<std::int64_t>(x.size()) - std::countl_zero(x.back());
}

bool bit(const Natural& x, std::int64_t i) {
  if (i < 0) return false;
  const auto limb = static_cast<std::size_t>(i / 32);
  return limb < x.size() && ((x[limb] >> (i % 32)) & 1) != 0;
}

// Whether x has a nonzero bit below bit `end`.
bool any_bit_below(const Natural& x, std::int64_t end) {
  if (end <= 0) return false;
  const auto whole_limbs = static_cast<std::size_t>(end / 32);
  for (std::size_t i = 0; i < whole_limbs && i < x.size(); ++i) {
    if (x[i] != 0) return true;
  }
  const auto rest = static_cast<unsigned>(end % 32);
  return rest != 0 && whole_limbs < x.size() && (x[whole_limbs] & ((1U << rest) - 1)) != 0;
}

Natural shifted_left(const Natural& x, std::int64_t n) {
  const auto limbs = static_cast<std::size_t>(n / 32);
  const auto bits = static_cast<unsigned>(n % 32);
  Natural y(limbs, 0);
  y.reserve(limbs + x.size() + 1);
  std::uint32_t carry = 0;
  for (const std::uint32_t limb : x) {
    y.push_back(bits == 0 ? limb : (limb << bits) | carry);
    carry = bits == 0 ? 0 : limb >> (32 - bits);
  }
  if (carry != 0) y.push_back(carry);
  return y;
}

void shift_left_one(Natural& x) {
  std::uint32_t carry = 0;
  for (std::uint32_t& limb : x) {
    const std::uint32_t next = limb >> 31;
    limb = (limb << 1) | carry;
    carry = next;
  }
  if (carry != 0) x.push_back(carry);
}

bool at_least(const Natural& a, const Natural& b) {
  if (a.size() != b.size()) return a.size() > b.size();
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] > b[i];
  }
  return true;
}

// a -= b, for a >= b.
void subtract(Natural& a, const Natural& b) {
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::uint64_t take = (i < b.size() ? b[i] : 0) + borrow;
    borrow = a[i] < take ? 1 : 0;
    a[i] = static_cast<std::uint32_t>(std::uint64_t{a[i]} + (borrow << 32) - take);
  }
  while (!a.empty() && a.back() == 0) a.pop_back();
}

// The 128 bits of x from its top bit down, the lowest ORed with all of x's
// bits below them: x as a 128-bit fraction 1.xxx, rounded only by its
// sticky bit.
U128 leading_bits(const Natural& x) {
  const std::int64_t top = bit_length(x) - 1;
  U128 m;
  for (int i = 0; i < 64; ++i) {
    m.hi = (m.hi << 1) | (bit(x, top - i) ? 1U : 0U);
    m.lo = (m.lo << 1) | (bit(x, top - 64 - i) ? 1U : 0U);
  }
  if (any_bit_below(x, top - 127)) m.lo |= 1;
  return m;
}

// The Extended's bits for n * 10^scale, n > 0.
extended_bits::Bits round_decimal(bool negative, const Natural& n, std::int64_t scale) {
  if (scale >= 0) {
    Natural x = n;
    multiply_by_power_of_five(x, scale);  // n 10^scale = x 2^scale
    const auto exponent = static_cast<std::int32_t>(bit_length(x) - 1 + scale);
    return extended_bits::round_and_pack(negative, exponent, leading_bits(x));
  }
  // n 10^scale = (n / d) 2^scale with d = 5^-scale. Both shifted to the
  // same length, then one doubling so that r / d' lies in [1, 2):
  // n / d = (r / d') 2^-shift.
  Natural d{1};
  multiply_by_power_of_five(d, -scale);
  const std::int64_t shift = bit_length(d) - bit_length(n);
  Natural r = shift > 0 ? shifted_left(n, shift) : n;
  if (shift < 0) d = shifted_left(d, -shift);
  std::int64_t exponent = scale - shift;
  if (!at_least(r, d)) {
    shift_left_one(r);
    --exponent;
  }
  // 65 quotient bits by long division: 64 for the significand, then the
  // half; the remainder says whether anything lies beyond.
  U128 m;
  for (int i = 0; i < 65; ++i) {
    const bool one = at_least(r, d);
    if (one) subtract(r, d);
    if (i < 64) {
      m.hi = (m.hi << 1) | (one ? 1U : 0U);
    } else if (one) {
      m.lo = extended_bits::kLeadingBit;
    }
    shift_left_one(r);
  }
  if (!r.empty()) m.lo |= 1;
  return extended_bits::round_and_pack(negative, static_cast<std::int32_t>(exponent), m);
}

}  // namespace

std::optional<Extended> decimal_to_extended(bool negative, std::string_view digits,
                                            std::int64_t scale) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return Extended{0};
  const std::size_t last = digits.find_last_not_of('0');
  scale += static_cast<std::int64_t>(digits.size() - 1 - last);
  std::string_view significant = digits.substr(first, last - first + 1);

  const std::int64_t leading_exponent = static_cast<std::int64_t>(significant.size()) - 1 + scale;
  if (leading_exponent > kLargestLeadingExponent) return std::nullopt;
  if (leading_exponent < kSmallestLeadingExponent) return Extended{0};

  Natural n;
  if (significant.size() > kKeptDigits) {
    // The last significant digit is nonzero, so the dropped tail is nonzero.
    scale += static_cast<std::int64_t>(significant.size() - (kKeptDigits + 1));
    significant = significant.substr(0, kKeptDigits);
    n = from_digits(significant);
    multiply_add(n, 10, 1);
  } else {
    n = from_digits(significant);
  }

  const extended_bits::Bits bits = round_decimal(negative, n, scale);
  const auto exponent =
      static_cast<std::int32_t>(bits.sign_exponent & extended_bits::kExponentMask);
  if (exponent == extended_bits::kInfiniteExponent) return std::nullopt;
  if (exponent == 0) return Extended{0};  // below the smallest normal number
  return from_bits(bits);
}

}  // namespace zenota
