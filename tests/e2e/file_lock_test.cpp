// The locks a run takes on zenota.txt, as another process meets them: a run
// waits for another process's lock on the file, and takes the locks of its
// build. Where the system has open files' record locks (Linux), flock and a
// record lock on byte 2^40; without them (the BSDs, macOS; on Linux the
// build of ZENOTA_TEST_NO_OFD_LOCKS, which defines ZENOTA_E2E_NO_OFD_LOCKS
// here) the record lock alone.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "program_process.hpp"
#include "support/scratch_directory.hpp"
#include "table/table_layout.hpp"
#include "table_text.hpp"

namespace zenota::e2e {

using testing_support::read_file;
using testing_support::ScratchDirectory;
namespace {

using table_layout::kFileName;

// The byte the record lock covers, the Windows build's too.
constexpr off_t kLockedByte = off_t{1} << 40;

#if defined(ZENOTA_E2E_NO_OFD_LOCKS) || !defined(F_OFD_SETLK)
constexpr bool kOpenFileRecordLocks = false;
#else
constexpr bool kOpenFileRecordLocks = true;
#endif

constexpr const char* kNoFlockHolder =
    "this build takes the record lock alone, and on Linux a flock holder and a record lock do "
    "not meet (on the BSDs, where they are one list of locks, the record lock waits for it)";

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
  if (!result.setup_error.empty())
    GTEST_SKIP() << "cannot trace the program: " << result.setup_error;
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

enum class Holder { flock, record_lock };

// Another process (the test's) holds a lock of `holder`'s kind on
// zenota.txt: a run waits for it, sleeping in a lock's call, and writes its
// table once the lock is let go.
void expect_run_waits_for(Holder holder) {
  const std::vector<std::string> args = words("20 2 2001 17 00 13.97 145");
  const TableRun alone = run_in_fresh_directory(args);
  ASSERT_TRUE(alone.table.has_value());
  const ScratchDirectory dir;
  const std::string path = (dir.path() / kFileName).string();
  const int held = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  if (holder == Holder::flock) {
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
  } else {
    struct flock byte {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = kLockedByte;
    byte.l_len = 1;
    ASSERT_EQ(::fcntl(held, F_SETLK, &byte), 0);
  }
  ProgramProcess run(args, {dir.path()});
  bool waited = false;
  for (int attempt = 0; attempt < 30000 && !waited; ++attempt) {
    const std::optional<SleepingCall> call = sleeping_call(run.pid());
    waited = call && (call->number == SYS_flock || call->number == SYS_fcntl);
    if (!waited) ::usleep(1000);
  }
  EXPECT_TRUE(waited) << "the run was not seen waiting for the lock";
  EXPECT_FALSE(has_ended(run.pid())) << "the run did not wait";
  ::close(held);  // lets either kind of lock go
  const ProgramResult result = run.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(read_file(dir.path() / kFileName), alone.table);
}

// The checks the two waits have in common: a POSIX program's run, watched
// in /proc.
std::optional<std::string> why_no_wait_test() {
  if (program_under_node()) return kNodeTwoRuns;
  if (program_under_wine()) return "the lock under wine is tested by wine_lock.*";
  if (!std::ifstream("/proc/self/syscall")) return "no /proc/<pid>/syscall to watch";
  return std::nullopt;
}

TEST(TableFileLock, WaitsForAnotherProcesssFlock) {
  if (const auto reason = why_no_wait_test()) GTEST_SKIP() << *reason;
  if (!kOpenFileRecordLocks) GTEST_SKIP() << kNoFlockHolder;
  expect_run_waits_for(Holder::flock);
}

TEST(TableFileLock, WaitsForAnotherProcesssRecordLockOnTheLockedByte) {
  if (const auto reason = why_no_wait_test()) GTEST_SKIP() << *reason;
  expect_run_waits_for(Holder::record_lock);
}

}  // namespace
}  // namespace zenota::e2e
