// Decimal text to long double on POSIX systems, whatever the locale.

#include <locale.h>
#include <stdlib.h>

#include "platform/platform.hpp"

namespace zenota::platform {

long double read_decimal(const char* text) noexcept {
  // glibc's strtold is correctly rounded. The "C" locale is made once; should
  // that fail (no memory), the text, which has no decimal point, reads the
  // same in any locale.
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
  return c_locale != locale_t{} ? ::strtold_l(text, nullptr, c_locale) : ::strtold(text, nullptr);
}

}  // namespace zenota::platform
