#pragma once
// What the run takes from the system clock: today's date and the current
// hour, in UT (the system clock's UTC, taken unchanged).

#include <functional>

namespace zenota {

struct ClockReading {
  int day = 1;    // 1..31
  int month = 1;  // 1..12
  int year = 1970;
  int hour = 0;  // 0..23
};

// Reads the clock; called at most once per run, and only when a default
// needs it. Tests pass a fixed one.
using ClockSource = std::function<ClockReading()>;

}  // namespace zenota
