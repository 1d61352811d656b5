#pragma once
// The one way a run fails: a message on standard output and the failure
// number as the exit status.

#include <cstdint>
#include <string>

namespace zenota {

// Failure numbers.
inline constexpr int kFailureRange = 201;     // a value outside its integer field
inline constexpr int kFailureOverflow = 205;  // a value too large for Real
inline constexpr int kFailureDiskFull = 101;  // the disk did not take a write in full

// Where a failure was detected, shown as AAAA:DDDD after "at". The area says
// which check failed, the detail narrows it down (see README, "Exit status").
enum class FailureArea : std::uint16_t {
  real_store = 0x0001,    // detail 0: a value stored outside any located check
  argument = 0x0002,      // detail: position of the argument, 1..7
  clock_step = 0x0003,    // detail: 1 minuta, 2 hodina, 3 den
  sidereal = 0x0004,      // detail: the quantity, see SiderealStep
  table_create = 0x0005,  // detail 0
  table_write = 0x0006,   // detail: number of the 128-byte block, modulo 65536
  table_close = 0x0007,   // detail 0
};

struct FailureLocation {
  FailureArea area = FailureArea::real_store;
  std::uint16_t detail = 0;
};

// "Runtime error NNN at AAAA:DDDD." followed by CR LF.
std::string format_run_failure(int number, FailureLocation where);

// Writes the message to standard output, ignoring any error in doing so, and
// ends the process at once with `number` as its status. Nothing is flushed
// or cleaned up.
[[noreturn]] void report_run_failure(int number, FailureLocation where);

}  // namespace zenota
