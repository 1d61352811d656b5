// The start-up check of the x87's precision: a thread left at 53 bits, as a
// new thread on Windows starts, computes long double at 64 bits afterwards.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <thread>

#include "platform/platform.hpp"
#include "platform/x87_precision.hpp"

namespace zenota::platform {
namespace {

#if defined(__x86_64__) || defined(__i386__)

// Precision control 10: a 53-bit significand.
constexpr std::uint16_t kDoublePrecision = 0x0200;

// 1 + LDBL_EPSILON as the thread computes it; volatile keeps the compiler
// from folding it.
long double one_plus_epsilon() {
  volatile long double one = 1.0L;
  volatile long double epsilon = LDBL_EPSILON;
  return one + epsilon;
}

TEST(PrepareFloatingPoint, SetsA53BitThreadTo64Bits) {
  // On a thread of its own, so that the test's thread keeps its mode.
  std::thread([] {
    const std::uint16_t word = x87::control_word();
    // Also rounding towards zero (11 in bits 10-11), to be undone too.
    x87::set_control_word(static_cast<std::uint16_t>((word & ~x87::kPrecisionAndRounding) |
                                                     kDoublePrecision | 0x0C00));
    EXPECT_EQ(one_plus_epsilon(), 1.0L) << "the 53-bit mode did not take";
    prepare_floating_point();
    EXPECT_EQ(x87::control_word() & x87::kPrecisionAndRounding, x87::kExtendedToNearest);
    EXPECT_GT(one_plus_epsilon(), 1.0L);
    EXPECT_EQ(x87::control_word() & ~x87::kPrecisionAndRounding, word & ~x87::kPrecisionAndRounding)
        << "the other control bits stay";
  }).join();
}

TEST(PrepareFloatingPoint, LeavesTheProgramsModeAsItIs) {
  const std::uint16_t word = x87::control_word();
  ASSERT_EQ(word & x87::kPrecisionAndRounding, x87::kExtendedToNearest);
  prepare_floating_point();
  EXPECT_EQ(x87::control_word(), word);
}

#endif

}  // namespace
}  // namespace zenota::platform
