// The one table from Windows' error codes to the program's failure numbers,
// rule by rule.

#include <gtest/gtest.h>
#include <windows.h>

#include "common/run_failure.hpp"
#include "platform/platform.hpp"

namespace zenota::platform {
namespace {

// Runs file_failure_number over Windows error codes picked around the edges of its rules. The
// exceptions lie inside the range where a code is its own number, so their neighbours are tested
// too: 18 and 32 around the device errors, 38 and 40 around 39, 111 and 113 around 112, and 149
// against 150 where that range ends. Zero is below 150 as well, yet it must give the general
// failure and not 0.
TEST(FileFailureNumber, EveryRuleOfTheTable) {
  const struct {
    // Unsigned 32 bits, as GetLastError returns it: the row 0xFFFFFFFF would not fit an int, and
    // brace initialization rejects such a narrowing.
    DWORD error;
    const char* name;
    int expected;
  } cases[] = {
      // Below 150 the code is the number.
      {ERROR_INVALID_FUNCTION, "ERROR_INVALID_FUNCTION (1)", 1},
      {ERROR_FILE_NOT_FOUND, "ERROR_FILE_NOT_FOUND (2)", 2},
      {ERROR_PATH_NOT_FOUND, "ERROR_PATH_NOT_FOUND (3)", kFailurePathNotFound},
      {ERROR_TOO_MANY_OPEN_FILES, "ERROR_TOO_MANY_OPEN_FILES (4)", kFailureTooManyOpenFiles},
      {ERROR_ACCESS_DENIED, "ERROR_ACCESS_DENIED (5)", kFailureAccessDenied},
      {ERROR_INVALID_HANDLE, "ERROR_INVALID_HANDLE (6)", 6},
      {18, "18, just below the device errors", 18},
      {ERROR_SHARING_VIOLATION, "ERROR_SHARING_VIOLATION (32)", 32},
      {ERROR_LOCK_VIOLATION, "ERROR_LOCK_VIOLATION (33)", 33},
      {38, "ERROR_HANDLE_EOF (38)", 38},
      {40, "40", 40},
      {ERROR_INVALID_PARAMETER, "ERROR_INVALID_PARAMETER (87)", 87},
      {111, "ERROR_BUFFER_OVERFLOW (111)", 111},
      {113, "113", 113},
      {149, "149", 149},
      // The device errors, 19 to 31, are 150 to 162.
      {ERROR_WRITE_PROTECT, "ERROR_WRITE_PROTECT (19)", kFailureWriteProtected},
      {ERROR_BAD_UNIT, "ERROR_BAD_UNIT (20)", 151},
      {ERROR_NOT_READY, "ERROR_NOT_READY (21)", 152},
      {ERROR_BAD_COMMAND, "ERROR_BAD_COMMAND (22)", 153},
      {ERROR_CRC, "ERROR_CRC (23)", 154},
      {ERROR_BAD_LENGTH, "ERROR_BAD_LENGTH (24)", 155},
      {ERROR_SEEK, "ERROR_SEEK (25)", 156},
      {ERROR_NOT_DOS_DISK, "ERROR_NOT_DOS_DISK (26)", 157},
      {ERROR_SECTOR_NOT_FOUND, "ERROR_SECTOR_NOT_FOUND (27)", 158},
      {ERROR_OUT_OF_PAPER, "ERROR_OUT_OF_PAPER (28)", 159},
      {ERROR_WRITE_FAULT, "ERROR_WRITE_FAULT (29)", 160},
      {ERROR_READ_FAULT, "ERROR_READ_FAULT (30)", 161},
      {ERROR_GEN_FAILURE, "ERROR_GEN_FAILURE (31)", kFailureDeviceGeneral},
      // A full disk.
      {ERROR_HANDLE_DISK_FULL, "ERROR_HANDLE_DISK_FULL (39)", kFailureDiskFull},
      {ERROR_DISK_FULL, "ERROR_DISK_FULL (112)", kFailureDiskFull},
      // From 150 on, and no error at all, the general failure.
      {150, "150", kFailureDeviceGeneral},
      {ERROR_ALREADY_EXISTS, "ERROR_ALREADY_EXISTS (183)", kFailureDeviceGeneral},
      {ERROR_FILE_TOO_LARGE, "ERROR_FILE_TOO_LARGE (223)", kFailureDeviceGeneral},
      {ERROR_NO_DATA, "ERROR_NO_DATA (232)", kFailureDeviceGeneral},
      {0xFFFF'FFFFU, "0xFFFFFFFF", kFailureDeviceGeneral},
      {ERROR_SUCCESS, "ERROR_SUCCESS (0)", kFailureDeviceGeneral},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For a device error the expected number is the code plus 131: 19 gives 150, 25 gives 156 and
    // 31 gives 162. The last is also the general failure, so ERROR_GEN_FAILURE shares its result
    // with the codes from 150 on.
    EXPECT_EQ(file_failure_number(static_cast<NativeError>(c.error)), c.expected);
  }
}

}  // namespace
}  // namespace zenota::platform
