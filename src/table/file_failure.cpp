/*
 * Maps an errno value to a failure number by one stateless switch, so an error gives the same
 * number whichever operation left it.
 */
#include "table/file_failure.hpp"

#include <cerrno>

namespace zenota {

int file_failure_number(int error) noexcept {
  switch (error) {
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
    // An unlisted value, 0 included, ends here as 162.
    default:
      return kFailureDeviceGeneral;
  }
}

}  // namespace zenota
