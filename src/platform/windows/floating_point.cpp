// The precision of the x87's arithmetic on Windows.

#include "platform/platform.hpp"
#include "platform/x87_precision.hpp"

namespace zenota::platform {

void prepare_floating_point() noexcept {
  // mingw-w64's start-up code sets the main thread's x87 to 64-bit
  // precision, but the system's own default, and that of every other thread,
  // is 53 bits, where 1 + LDBL_EPSILON is 1: whatever ran before main (a
  // DLL's start-up included) may have left either.
  x87::use_extended_precision();
}

}  // namespace zenota::platform
