// The precision of the x87's arithmetic, the same on every system.

#include "platform/platform.hpp"
#include "platform/x87_precision.hpp"

namespace zenota::platform {

void prepare_floating_point() noexcept {
  // Linux starts the x87 at 64-bit precision. mingw-w64's start-up code sets
  // the main thread's x87 to it as well, but the system's own default, and
  // that of every other thread, is 53 bits, where 1 + LDBL_EPSILON is 1.
  // Whatever ran before main (a DLL's start-up included) may have left
  // either, so the precision is set here in every case.
  x87::use_extended_precision();
}

}  // namespace zenota::platform
