#pragma once
// A clock for the tests: a ClockSource that gives a set reading and counts
// how often it was read.

#include "run/system_clock.hpp"

namespace zenota::testing_support {

namespace fixed_clock_detail {
// A ClockSource is a plain function, so its reading and count live here:
// one fixed clock at a time.
inline ClockReading reading{};
inline int reads = 0;
}  // namespace fixed_clock_detail

// The clock that reads `reading`; its count of reads starts again at 0.
inline ClockSource fixed_clock(ClockReading reading) {
  fixed_clock_detail::reading = reading;
  fixed_clock_detail::reads = 0;
  return [] {
    ++fixed_clock_detail::reads;
    return fixed_clock_detail::reading;
  };
}

// How often the last fixed clock was read.
inline int fixed_clock_reads() { return fixed_clock_detail::reads; }

}  // namespace zenota::testing_support
