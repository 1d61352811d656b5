// Reduction into [0, 24): equal to stepping by 24 wherever the steps are
// exact, and finite and in range for any stored value.

#include "sidereal/reduce_to_day.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "common/bit_cast.hpp"

namespace zenota {
namespace {

// The stepwise rule: subtract 24 while >= 24, add 24 while < 0, storing
// each step.
Real reduce_stepwise(Real h) {
  while (h >= 24) h = Real{h - 24};
  while (h < 0) h = Real{h + 24};
  return h;
}

std::uint64_t bits(Real r) { return bit_cast<std::uint64_t>(r.as_double()); }

TEST(ReduceToDay, EqualsTheStepwiseRuleOnASweep) {
  std::vector<long double> values = {
      0,          24,     48,     -24,     -48,      23.999999L,    24.000001L,
      -0.000001L, 1e-30L, -1e-5L, 0x1p24L, -0x1p24L, 0x1p24L + 0.5L};
  std::mt19937_64 random(7);
  for (int i = 0; i < 3000; ++i) {
    // Spread over magnitudes from 2^-10 to 2^16 hours, both signs.
    const long double magnitude =
        std::ldexp(std::uniform_real_distribution<long double>(1, 2)(random),
                   std::uniform_int_distribution<int>(-10, 16)(random));
    values.push_back(i % 2 != 0 ? magnitude : -magnitude);
    // Multiples of 24 and their neighbours, where the floor changes.
    const long double multiple = 24.0L * std::uniform_int_distribution<int>(-3000, 3000)(random);
    values.push_back(multiple);
    values.push_back(std::nextafter(static_cast<double>(multiple), 1e30));
    values.push_back(std::nextafter(static_cast<double>(multiple), -1e30));
  }
  for (const long double v : values) {
    const Real h(v);
    SCOPED_TRACE(testing::Message() << std::hexfloat << h.as_double());
    ASSERT_EQ(bits(reduce_to_day(h)), bits(reduce_stepwise(h)));
  }
}

TEST(ReduceToDay, InRangeAndAWholeNumberOfDaysAwayForLargeValues) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    const long double magnitude =
        std::ldexp(std::uniform_real_distribution<long double>(1, 2)(random),
                   std::uniform_int_distribution<int>(22, 62)(random));
    const Real h(i % 2 != 0 ? magnitude : -magnitude);
    const Real r = reduce_to_day(h);
    SCOPED_TRACE(testing::Message() << std::hexfloat << h.as_double());
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 24);
    // Both are exact Extendeds below 2^63, so the difference is exact.
    ASSERT_EQ(fmod(Extended{h} - r, 24), 0);
  }
}

TEST(ReduceToDay, FiniteAndInRangeWhereStepsNoLongerChangeTheValue) {
  // From about 3.5e13 hours a step of 24 is below half the spacing of the
  // stored format, so the stepwise rule would never end.
  for (const long double v : {3.5e13L, 1e17L, -1e17L, 1e30L, -1e30L, 1.7e38L, -1.7e38L}) {
    SCOPED_TRACE(static_cast<double>(v));
    const Real r = reduce_to_day(Real(v));
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 24);
  }
  // 2^100 is 16 modulo 24 (2^n for even n >= 4).
  EXPECT_EQ(reduce_to_day(Real{0x1p100L}), 16);
}

TEST(ReduceToDay, TinyNegativeValueGivesZeroNotTwentyFour) {
  // h + 24 rounds to 24 in the stored format.
  EXPECT_EQ(reduce_to_day(Real{-0x1p-100L}), 0);
  EXPECT_EQ(reduce_to_day(Real{-0x1p-40L}), 0);
}

}  // namespace
}  // namespace zenota
