#pragma once
// The one way a run fails: a message on standard output and the failure
// number as the exit status.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace zenota {

// Failure numbers. A failed file operation gives the system's own number
// where that names something the user can act on, else a device failure.
inline constexpr int kFailurePathNotFound = 3;
inline constexpr int kFailureTooManyOpenFiles = 4;
inline constexpr int kFailureAccessDenied = 5;
inline constexpr int kFailureDiskFull = 101;  // the disk did not take a write in full
// Device-level failures are 150 plus the device's error code.
inline constexpr int kFailureWriteProtected = 150;  // code 0: write-protected medium
inline constexpr int kFailureDeviceGeneral = 162;   // code 12: general failure
inline constexpr int kFailureRange = 201;           // a value outside its integer field
inline constexpr int kFailureOverflow = 205;        // a value too large for Real

// Exit status of a run that the user interrupted (Ctrl-C, Ctrl-Break); no
// message is written.
inline constexpr int kInterruptedStatus = 255;

// Where a failure was detected, shown as AAAA:DDDD after "at". The area says
// which check failed, the detail narrows it down (README, "When a run fails").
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

// The location `detail`, an enumerator of an area's details: the area is
// that of the enumeration, which names it with a function failure_area
// beside it, and the detail is the enumerator's number.
template <typename Detail>
requires std::is_enum_v<Detail>
constexpr FailureLocation at(Detail detail) noexcept {
  return {failure_area(detail), static_cast<std::uint16_t>(detail)};
}

struct RunFailure {
  int number = 0;
  FailureLocation where;
};

// "Runtime error NNN at AAAA:DDDD." followed by CR LF, formed without
// allocating (async-signal-safe).
class FailureMessage {
 public:
  FailureMessage(int number, FailureLocation where) noexcept;
  std::string_view text() const noexcept { return {chars_.data(), kSize}; }

 private:
  static constexpr std::size_t kSize = 33;
  std::array<char, kSize> chars_{};
};

// Puts out the pending output (common/early_end.hpp), then writes the
// message to standard output, ignoring any error in doing so, and ends the
// process at once with the number as its status. When putting out the
// pending output fails, that failure, which the held-back writes would have
// met first, is the one reported. A request to end that comes meanwhile
// (Ctrl-C, a signal) still finds the pending output and puts it out before
// it ends the process its own way. Nothing is flushed or cleaned up.
// Async-signal-safe. Every layer reports through it; it is defined with the
// run (run/report_run_failure.cpp), above the platform layer that it writes
// and ends the process through.
[[noreturn]] void report_run_failure(int number, FailureLocation where) noexcept;

}  // namespace zenota
