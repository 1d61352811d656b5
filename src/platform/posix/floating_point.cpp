// The precision of the x87's arithmetic on POSIX systems.

#include "platform/platform.hpp"
#include "platform/x87_precision.hpp"

namespace zenota::platform {

void prepare_floating_point() noexcept {
  // The x87 starts at 64-bit precision here; this only undoes a change made
  // by anything that ran before main.
  x87::use_extended_precision();
}

}  // namespace zenota::platform
