// SoftExtended against the x87, bit for bit, on x86-64 where long double is
// the hardware's extended format: every operation on millions of random
// operands and on the hard ones (ties at 64 bits, carries into the
// exponent, cancellation, exponent gaps around 64, the largest and smallest
// values, subnormals). Elsewhere the cases with known results run alone.

#include "common/soft_extended.hpp"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace zenota {
namespace {

using extended_bits::Bits;

// Smaller in the sanitizer build, whose instrumentation makes each case
// some twenty times slower.
#if defined(ZENOTA_FEWER_RANDOM_CASES)
constexpr int kRandomCases = 50'000;
#else
constexpr int kRandomCases = 1'000'000;
#endif

SoftExtended soft(Bits b) { return SoftExtended::from_bits(b); }

TEST(SoftExtended, KnownResults) {
  const auto bits = [](SoftExtended x) { return x.bits(); };
  constexpr Bits kOne{0x3FFF, 0x8000000000000000};
  constexpr Bits kOneUlp{0x3FFF, 0x8000000000000001};   // 1 + 2^-63
  constexpr Bits kHalfUlp{0x3FBF, 0x8000000000000000};  // 2^-64
  constexpr Bits kSmallestSubnormal{0x0000, 1};
  constexpr Bits kSmallestNormal{0x0001, 0x8000000000000000};
  constexpr Bits kLargest{0x7FFE, 0xFFFFFFFFFFFFFFFF};
  constexpr Bits kInfinity{0x7FFF, 0x8000000000000000};
  EXPECT_EQ(bits(soft(kOne) + soft(kHalfUlp)), kOne);  // a tie to the even 1
  EXPECT_EQ(bits(soft(kOneUlp) + soft(kHalfUlp)), (Bits{0x3FFF, 0x8000000000000002}));
  EXPECT_EQ(bits(soft(kOne) - soft(kHalfUlp)), (Bits{0x3FFE, 0xFFFFFFFFFFFFFFFF}));  // exact
  EXPECT_EQ(bits(soft(kLargest) + soft(kLargest)), kInfinity);
  EXPECT_EQ(bits(soft(kSmallestNormal) - soft(kSmallestSubnormal)),
            (Bits{0x0000, 0x7FFFFFFFFFFFFFFF}));
  EXPECT_EQ(bits(soft(kSmallestSubnormal) / SoftExtended{2}), (Bits{}));  // a tie to even 0
  EXPECT_EQ(bits(soft(kSmallestSubnormal) * SoftExtended{1.5}), (Bits{0x0000, 2}));
  EXPECT_EQ(bits(SoftExtended{1} / SoftExtended{3}), (Bits{0x3FFD, 0xAAAAAAAAAAAAAAAB}));
  EXPECT_EQ(bits(SoftExtended{2} - SoftExtended{2}), (Bits{}));  // +0
  EXPECT_EQ(static_cast<double>(SoftExtended{1} / SoftExtended{3}), 1.0 / 3.0);
  EXPECT_EQ(bits(trunc(SoftExtended{-2.75})), bits(SoftExtended{-2}));
  EXPECT_EQ(bits(fmod(SoftExtended{0x1p70} + SoftExtended{0x1p10}, SoftExtended{24})),
            bits(SoftExtended{8}));  // 2^70 + 2^10 = 24 n + 16 + 16
  EXPECT_TRUE(SoftExtended{-0.0} == SoftExtended{0});
  EXPECT_TRUE(SoftExtended{-1} < SoftExtended{-0.5});
  EXPECT_FALSE(soft({0x7FFF, 0xC000000000000000}) == soft({0x7FFF, 0xC000000000000000}));
}

#if defined(__x86_64__)

std::string hex(Bits b) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, b.sign_exponent, b.significand);
  return text;
}

bool is_nan(Bits b) {
  return (b.sign_exponent & extended_bits::kExponentMask) == extended_bits::kInfiniteExponent &&
         (b.significand << 1) != 0;
}

long double hard(Bits b) { return static_cast<long double>(SoftExtended::from_bits(b)); }
Bits bits_of(long double x) { return SoftExtended{x}.bits(); }

// Operands of every kind the x87 takes: zeros, subnormals, normals over
// the whole range, infinities.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t bits64() { return random_(); }
  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // A normal number's significand: random low bits, or runs of ones and
  // zeros at the end, where carries and ties come from.
  std::uint64_t significand() {
    std::uint64_t s = random_() | extended_bits::kLeadingBit;
    switch (uniform(0, 3)) {
      case 0:
        return s;
      case 1:
        return s | ((std::uint64_t{1} << uniform(0, 63)) - 1);  // ones
      case 2:
        return s & ~((std::uint64_t{1} << uniform(0, 63)) - 1);  // zeros
      default:
        return extended_bits::kLeadingBit | (random_() >> uniform(1, 63));  // short
    }
  }

  Bits with_exponent(int biased) {
    const std::uint16_t sign = (random_() & 1) != 0 ? extended_bits::kSignBit : 0;
    if (biased <= 0) return {sign, random_() >> uniform(1, 63)};  // subnormal
    return {static_cast<std::uint16_t>(sign | biased), significand()};
  }

  Bits any() {
    switch (uniform(0, 9)) {
      case 0:
        return with_exponent(uniform(0, 64));  // bottom of the range
      case 1:
        return with_exponent(uniform(0x7FFE - 64, 0x7FFE));  // top of the range
      case 2:
        return uniform(0, 5) == 0 ? Bits{0x7FFF, extended_bits::kLeadingBit} : Bits{};
      default:
        return with_exponent(uniform(0x3FFF - 200, 0x3FFF + 200));
    }
  }

  Bits near(Bits a, int gap) {
    const int e = (a.sign_exponent & extended_bits::kExponentMask) - gap;
    return with_exponent(e);
  }

 private:
  std::mt19937_64 random_;
};

using SoftOp = std::function<SoftExtended(SoftExtended, SoftExtended)>;
using HardOp = std::function<long double(long double, long double)>;

struct Operation {
  const char* name;
  SoftOp soft;
  HardOp hard;
};

// The operands come from random numbers at run time: each operation is
// done by the x87.
const Operation kOperations[] = {
    {"+", [](SoftExtended a, SoftExtended b) { return a + b; },
     [](long double a, long double b) { return a + b; }},
    {"-", [](SoftExtended a, SoftExtended b) { return a - b; },
     [](long double a, long double b) { return a - b; }},
    {"*", [](SoftExtended a, SoftExtended b) { return a * b; },
     [](long double a, long double b) { return a * b; }},
    {"/", [](SoftExtended a, SoftExtended b) { return a / b; },
     [](long double a, long double b) { return a / b; }},
};

// Counts the cases whose results differ, naming the first few.
class Mismatches {
 public:
  void check(const char* what, Bits a, Bits b, Bits soft_result, long double hard_result) {
    ++cases_;
    const Bits expected = bits_of(hard_result);
    const bool same = soft_result == expected || (is_nan(soft_result) && is_nan(expected));
    if (same) return;
    if (++count_ <= 5) {
      ADD_FAILURE() << hex(a) << " " << what << " " << hex(b) << ": " << hex(soft_result)
                    << ", the x87 gives " << hex(expected);
    }
  }
  ~Mismatches() { EXPECT_EQ(count_, 0) << "mismatches in " << cases_ << " cases"; }

 private:
  long cases_ = 0;
  long count_ = 0;
};

void check_operation(Mismatches& m, const Operation& op, Bits a, Bits b) {
  m.check(op.name, a, b, op.soft(soft(a), soft(b)).bits(), op.hard(hard(a), hard(b)));
}

TEST(SoftExtendedDifferential, ArithmeticOnRandomOperands) {
  Operands operands(1);
  Mismatches m;
  for (const Operation& op : kOperations) {
    for (int i = 0; i < kRandomCases; ++i) check_operation(m, op, operands.any(), operands.any());
  }
}

// Sums and differences with each exponent gap from 0 to 70 (cancellation,
// alignment shifts across the 64 bits, sticky bits), and halves of an ulp
// added to odd and even significands.
TEST(SoftExtendedDifferential, SumsAcrossExponentGaps) {
  Operands operands(2);
  Mismatches m;
  for (int gap = 0; gap <= 70; ++gap) {
    for (int i = 0; i < kRandomCases / 20; ++i) {
      const Bits a = operands.with_exponent(operands.uniform(100, 0x7FFE - 100));
      const Bits b = operands.near(a, gap);
      check_operation(m, kOperations[0], a, b);
      check_operation(m, kOperations[1], a, b);
      check_operation(m, kOperations[1], b, a);
    }
  }
  for (int i = 0; i < kRandomCases / 10; ++i) {
    const Bits a = operands.with_exponent(operands.uniform(100, 0x7FFE - 100));
    const auto e = static_cast<std::uint16_t>(a.sign_exponent - 64);  // half an ulp of a
    const Bits half{
        e, extended_bits::kLeadingBit |
               (operands.uniform(0, 1) != 0 ? operands.bits64() >> operands.uniform(1, 63) : 0)};
    check_operation(m, kOperations[0], a, half);
    check_operation(m, kOperations[1], a, half);
  }
}

// Products and quotients of significands with many trailing zeros (exact
// results and exact ties), and near the ends of the range, where results
// overflow or become subnormal.
TEST(SoftExtendedDifferential, ProductsAndQuotientsAtTiesAndRangeEnds) {
  Operands operands(3);
  Mismatches m;
  for (int i = 0; i < kRandomCases; ++i) {
    const int low_zeros = operands.uniform(20, 63);
    Bits a = operands.with_exponent(operands.uniform(1, 0x7FFE));
    Bits b = operands.with_exponent(operands.uniform(1, 0x7FFE));
    a.significand &= ~((std::uint64_t{1} << low_zeros) - 1);
    b.significand = extended_bits::kLeadingBit | (operands.bits64() >> operands.uniform(1, 63));
    b.significand &= ~((std::uint64_t{1} << operands.uniform(0, 40)) - 1);
    check_operation(m, kOperations[2], a, b);
    check_operation(m, kOperations[3], a, b);
    // Near the bottom and top of the range.
    a.sign_exponent = static_cast<std::uint16_t>((a.sign_exponent & extended_bits::kSignBit) |
                                                 operands.uniform(1, 0x3FFF));
    b.sign_exponent = static_cast<std::uint16_t>((b.sign_exponent & extended_bits::kSignBit) |
                                                 operands.uniform(1, 0x3FFF));
    check_operation(m, kOperations[2], a, b);
    const Bits c{static_cast<std::uint16_t>(0x7FFE - operands.uniform(0, 0x3FFF)), a.significand};
    check_operation(m, kOperations[2], c, c);
    check_operation(m, kOperations[3], c, b);
    check_operation(m, kOperations[3], b, c);
  }
}

TEST(SoftExtendedDifferential, ConversionsComparisonsAndWholeParts) {
  Operands operands(4);
  Mismatches m;
  long compared = 0;
  long wrong_comparisons = 0;
  for (int i = 0; i < kRandomCases; ++i) {
    const Bits a = operands.uniform(0, 3) == 0
                       ? operands.with_exponent(operands.uniform(0x3FFF - 1100, 0x3FFF - 1000))
                       : operands.any();  // the first: around double's subnormals
    const Bits b = operands.uniform(0, 1) == 0 ? a : operands.near(a, operands.uniform(-1, 1));
    const SoftExtended x = soft(a);
    const volatile long double h = hard(a);
    const volatile long double g = hard(b);
    const double d = static_cast<double>(x);
    const volatile double hd = static_cast<double>(h);
    m.check("to double", a, a, SoftExtended{d}.bits(), static_cast<long double>(hd));
    m.check("from double", a, a, SoftExtended{static_cast<double>(hd)}.bits(),
            static_cast<long double>(hd));
    m.check("trunc", a, a, trunc(x).bits(), std::trunc(h));
    const std::int64_t n = static_cast<std::int64_t>(operands.bits64()) >> operands.uniform(0, 63);
    m.check("from integer", a, a, SoftExtended{n}.bits(), static_cast<long double>(n));
    if (!is_nan(b) && (b.significand != 0 || (b.sign_exponent & 0x7FFF) != 0)) {
      m.check("fmod", a, b, fmod(x, soft(b)).bits(), std::fmod(h, g));
    }
    const SoftExtended y = soft(b);
    ++compared;
    if ((x < y) != (h < g) || (x <= y) != (h <= g) || (x == y) != (h == g) || (x > y) != (h > g) ||
        (x >= y) != (h >= g) || (x != y) != (h != g)) {
      ++wrong_comparisons;
    }
  }
  EXPECT_EQ(wrong_comparisons, 0) << "in " << compared << " comparisons";
}

#endif

}  // namespace
}  // namespace zenota
