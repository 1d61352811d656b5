// The one table from the system's error numbers to the program's failure
// numbers, row by row.

#include <gtest/gtest.h>

#include <cerrno>

#include "common/run_failure.hpp"
#include "platform/platform.hpp"

namespace zenota::platform {
namespace {

// Feeds errno values one at a time to file_failure_number and compares the number it returns.
// Several errors share a number, such as ENOSPC, EDQUOT and EFBIG for a full disk, so each row
// also carries the error's name.
TEST(FileFailureNumber, EveryErrorOfTheTable) {
  const struct {
    int error;
    const char* name;
    int expected;
  } cases[] = {
      {ENOENT, "ENOENT", kFailurePathNotFound},
      {ENOTDIR, "ENOTDIR", kFailurePathNotFound},
      {EMFILE, "EMFILE", kFailureTooManyOpenFiles},
      {ENFILE, "ENFILE", kFailureTooManyOpenFiles},
      {EACCES, "EACCES", kFailureAccessDenied},
      {EPERM, "EPERM", kFailureAccessDenied},
      {EISDIR, "EISDIR", kFailureAccessDenied},
      {ETXTBSY, "ETXTBSY", kFailureAccessDenied},
      {EROFS, "EROFS", kFailureWriteProtected},
      {ENOSPC, "ENOSPC", kFailureDiskFull},
      {EDQUOT, "EDQUOT", kFailureDiskFull},
      {EFBIG, "EFBIG", kFailureDiskFull},
      {EIO, "EIO", kFailureDeviceGeneral},
      {EINVAL, "EINVAL", kFailureDeviceGeneral},
      {EBADF, "EBADF", kFailureDeviceGeneral},
      {ENAMETOOLONG, "ENAMETOOLONG", kFailureDeviceGeneral},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, which would otherwise show just the loop's expressions
    // and two numbers; EXPECT_EQ does not stop the loop, so later rows still run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(file_failure_number(static_cast<NativeError>(c.error)), c.expected);
  }
}

}  // namespace
}  // namespace zenota::platform
