// The process exit and the clock on POSIX systems.

#include <time.h>
#include <unistd.h>

#include "platform/platform.hpp"

namespace zenota::platform {
namespace {

constexpr int kTmYearOrigin = 1900;  // struct tm counts years from 1900
constexpr int kTmMonthOrigin = 1;    // ... and months from 0

}  // namespace

void end_process(int status) noexcept { ::_exit(status); }

UtcTime read_utc_clock() noexcept {
  const time_t now = ::time(nullptr);
  struct tm utc {};
  // gmtime_r fails only for a year beyond int, which no clock shows; the
  // reading then keeps its initial values.
  if (::gmtime_r(&now, &utc) == nullptr) return UtcTime{};
  return UtcTime{
      .day = utc.tm_mday,
      .month = utc.tm_mon + kTmMonthOrigin,
      .year = utc.tm_year + kTmYearOrigin,
      .hour = utc.tm_hour,
  };
}

}  // namespace zenota::platform
