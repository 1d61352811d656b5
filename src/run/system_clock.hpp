#pragma once
// The system clock, as the run reads it: today's date and the current hour,
// in UT (the system clock's UTC, taken unchanged, with no time-zone
// adjustment); the minutes and seconds are not used.

#include "platform/platform.hpp"

namespace zenota {

// day [1, 31], month [1, 12], year, hour [0, 23].
using ClockReading = platform::UtcTime;

// Reads the clock; called at most once per run, and only when a default
// needs it. Tests pass a fixed one. A plain function: the run needs no
// state of its own in it.
using ClockSource = ClockReading (*)();

// The system clock, as the run's ClockSource.
inline ClockReading read_system_clock() { return platform::read_utc_clock(); }

}  // namespace zenota
