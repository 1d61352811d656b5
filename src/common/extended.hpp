#pragma once
// Extended: the evaluation format in which every expression of the program
// is worked out before its result is stored: a 64-bit significand and a
// 15-bit exponent, rounding to nearest with ties to even, as the x87
// computes with its precision control at extended.
//
// This is the one name of that format in the program; nothing else names
// the compiler's type behind it. On x86 it is the x87's own format.

#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "zenota evaluates expressions in the x87 80-bit extended format; "
              "long double must have a 64-bit significand and a 15-bit exponent "
              "(x86 or x86-64 with GCC or Clang)");

namespace zenota {

using Extended = long double;

}  // namespace zenota
