#pragma once
// The failure numbers of the table file's operations, and the one table that
// maps the system's error numbers onto them.

#include "common/run_failure.hpp"

namespace zenota {

// Failure numbers of file operations besides kFailureDiskFull (101).
inline constexpr int kFailurePathNotFound = 3;
inline constexpr int kFailureTooManyOpenFiles = 4;
inline constexpr int kFailureAccessDenied = 5;
// Device-level failures are 150 plus the device's error code.
inline constexpr int kFailureWriteProtected = 150;  // code 0: write-protected medium
inline constexpr int kFailureDeviceGeneral = 162;   // code 12: general failure

// The failure number for a failed open, write or close of the table file.
// Given:    error  the errno the operation left
// Returned: ENOENT, ENOTDIR                  3
//           EMFILE, ENFILE                   4
//           EACCES, EPERM, EISDIR, ETXTBSY   5
//           EROFS                            150
//           ENOSPC, EDQUOT, EFBIG            101
//           EIO                              162
//           any other error                  162: it names no path, handle,
//           permission or lack of space the user could act on, so it is
//           reported as the device's general failure, like EIO
int file_failure_number(int error) noexcept;

}  // namespace zenota
