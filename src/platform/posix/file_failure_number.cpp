// The system's error numbers of a failed file operation, as the program's
// failure numbers.

#include <cerrno>

#include "common/run_failure.hpp"
#include "platform/platform.hpp"

namespace zenota::platform {

// ENOENT, ENOTDIR                  3
// EMFILE, ENFILE                   4
// EACCES, EPERM, EISDIR, ETXTBSY   5
// EROFS                            150
// ENOSPC, EDQUOT, EFBIG            101
// EIO and any other error          162: it names no path, handle, permission
//                                  or lack of space the user could act on, so
//                                  it is the device's general failure
int file_failure_number(NativeError error) noexcept {
  switch (static_cast<int>(error)) {
    case ENOENT:
    case ENOTDIR:
      return kFailurePathNotFound;
    case EMFILE:
    case ENFILE:
      return kFailureTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return kFailureAccessDenied;
    case EROFS:
      return kFailureWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kFailureDiskFull;
    case EIO:
    default:
      return kFailureDeviceGeneral;
  }
}

}  // namespace zenota::platform
