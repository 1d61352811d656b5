// The locks a run takes on zenota.txt, as its system calls show them: where
// the system has open files' record locks (Linux), flock and an open file's
// record lock; without them (the BSDs, macOS; on Linux the build of
// ZENOTA_TEST_NO_OFD_LOCKS, which defines ZENOTA_E2E_NO_OFD_LOCKS here) a
// process's record lock alone. That other programs' locks are waited for:
// lock_holders_test.cpp.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_process.hpp"
#include "support/scratch_directory.hpp"
#include "table_text.hpp"

namespace zenota::e2e {

using testing_support::ScratchDirectory;
namespace {

#if defined(ZENOTA_E2E_NO_OFD_LOCKS) || !defined(F_OFD_SETLK)
constexpr bool kOpenFileRecordLocks = false;
#else
constexpr bool kOpenFileRecordLocks = true;
#endif

// Whether a call is fcntl taking a record lock: F_OFD_SETLK(W), or
// F_SETLK(W) as a process's record lock, whichever the call asks.
bool is_record_lock(const EnteredCall& call, bool open_file) {
  bool fcntl_call = call.number == SYS_fcntl;
#if defined(SYS_fcntl64)
  fcntl_call = fcntl_call || call.number == SYS_fcntl64;
#endif
  if (!fcntl_call) return false;
  const auto command = static_cast<int>(call.args[1]);
#if defined(F_OFD_SETLK)
  if (open_file) return command == F_OFD_SETLK || command == F_OFD_SETLKW;
#else
  if (open_file) return false;
#endif
#if defined(F_SETLK64)
  if (command == F_SETLK64 || command == F_SETLKW64) return true;
#endif
  return command == F_SETLK || command == F_SETLKW;
}

// A run of the worked example, its system calls listed: it takes the locks
// of its build and no other, flock only where it also takes an open file's
// record lock.
TEST(TableFileLock, TakesTheLocksOfItsBuild) {
  if (program_under_node()) GTEST_SKIP() << kNodeTwoRuns;
  if (program_under_wine()) GTEST_SKIP() << "the Windows program locks with LockFileEx";
  if (program_under_qemu()) {
    GTEST_SKIP() << "the program is traced, and under qemu the tracer would see qemu's calls";
  }
  const ScratchDirectory dir;
  const ProgramResult result = run_program(words("20 2 2001 17 00 13.97 145"),
                                           {.directory = dir.path(), .list_calls = true});
  if (!result.setup_error.empty()) {
    GTEST_SKIP() << "cannot trace the program: " << result.setup_error;
  }
  EXPECT_EQ(result.exit_status, 0);
  const auto count = [&](auto is) {
    return std::count_if(result.calls.begin(), result.calls.end(), is);
  };
  const auto flocks = count([](const EnteredCall& call) { return call.number == SYS_flock; });
  const auto open_file_locks =
      count([](const EnteredCall& call) { return is_record_lock(call, true); });
  const auto process_locks =
      count([](const EnteredCall& call) { return is_record_lock(call, false); });
  if (kOpenFileRecordLocks) {
    EXPECT_EQ(flocks, 1);
    EXPECT_EQ(open_file_locks, 1);
    EXPECT_EQ(process_locks, 0);
  } else {
    EXPECT_EQ(flocks, 0) << "a build of record locks alone called flock";
    EXPECT_EQ(open_file_locks, 0);
    EXPECT_EQ(process_locks, 1);
  }
}

}  // namespace
}  // namespace zenota::e2e
