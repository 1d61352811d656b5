// The process exit and the clock on POSIX systems.

#include <time.h>
#include <unistd.h>

#include "platform/platform.hpp"
#include "platform/utc_time_from_seconds.hpp"

namespace zenota::platform {

void end_process(int status) noexcept { ::_exit(status); }

// Split here, not by gmtime_r: the C library's conversion goes through its
// time-zone code (tzset and the time-zone file's reader, with the scanf
// and strto* families behind them), which a UTC clock does not need.
UtcTime read_utc_clock() noexcept { return utc_time_from_seconds(::time(nullptr)); }

}  // namespace zenota::platform
