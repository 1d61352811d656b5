#pragma once
// The system clock, as the run reads it.

#include "run/clock_reading.hpp"

namespace zenota {

// Today's date and the current hour of the system clock in UTC (time(2)
// broken down by gmtime_r), taken as UT with no time-zone adjustment; the
// minutes and seconds are not used. Passed to the run as its ClockSource,
// which calls it at most once.
ClockReading read_system_clock();

}  // namespace zenota
