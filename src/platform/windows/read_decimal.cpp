// Decimal text to long double on Windows.

#include <stdlib.h>

#include "platform/platform.hpp"

namespace zenota::platform {

long double read_decimal(const char* text) noexcept {
  // mingw-w64's own strtold is correctly rounded to the x87's 64-bit
  // significand, as glibc's is. Its C runtime has no per-call locale; the
  // process stays in the "C" locale, as nothing calls setlocale, and the text
  // has no decimal point, the one thing a locale could read differently.
  return ::strtold(text, nullptr);
}

}  // namespace zenota::platform
