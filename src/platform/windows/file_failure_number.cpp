// The system's error codes of a failed file operation, as the program's
// failure numbers.
//
// The failure numbers are the codes of the disk system that Win32's
// GetLastError codes grew from, and below 150 the two still agree: 3 path
// not found, 4 too many open files, 5 access denied, 32 a file another
// program holds, and so on. Only the device errors and a full disk are
// renumbered.

#include <windows.h>

#include "common/run_failure.hpp"
#include "platform/platform.hpp"

namespace zenota::platform {
namespace {

// ERROR_WRITE_PROTECT (19) to ERROR_GEN_FAILURE (31): the device errors,
// 150 write-protected to 162 general failure.
constexpr NativeError kFirstDeviceError = ERROR_WRITE_PROTECT;
constexpr NativeError kLastDeviceError = ERROR_GEN_FAILURE;
static_assert(kLastDeviceError - kFirstDeviceError ==
              kFailureDeviceGeneral - kFailureWriteProtected);

}  // namespace

// 19..31                              150..162
// ERROR_HANDLE_DISK_FULL (39),
// ERROR_DISK_FULL (112)               101
// any other code in 1..149            the code itself
// 0 and codes from 150 on             162: no failure number of the program
//                                     names them, and a status of 0 would
//                                     say the run succeeded
int file_failure_number(NativeError error) noexcept {
  if (error >= kFirstDeviceError && error <= kLastDeviceError) {
    return kFailureWriteProtected + static_cast<int>(error - kFirstDeviceError);
  }
  if (error == ERROR_HANDLE_DISK_FULL || error == ERROR_DISK_FULL) return kFailureDiskFull;
  if (error != kNoError && error < static_cast<NativeError>(kFailureWriteProtected)) {
    return static_cast<int>(error);
  }
  return kFailureDeviceGeneral;
}

}  // namespace zenota::platform
