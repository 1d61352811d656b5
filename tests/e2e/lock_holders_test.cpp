// Locks on zenota.txt held by other programs, not by another run: each of
// the locks a run takes is waited for on its own (a run holds both, so two
// runs alone never show one missing), and the wait is said once on a
// terminal however many locks it waits for. A build of the record lock
// alone (ZENOTA_E2E_NO_OFD_LOCKS: ZENOTA_TEST_NO_OFD_LOCKS, or a system
// without open files' record locks) takes no flock, and on Linux a flock
// holder does not meet its record lock: the cases of a flock holder are
// left out there, saying why.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(ZENOTA_LINUX_TESTS)
#include <sys/prctl.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program_process.hpp"
#include "support/scratch_directory.hpp"
#include "table/table_layout.hpp"
#include "table/waiting_notice.hpp"
#include "table_text.hpp"

namespace zenota::e2e {
namespace {

using table_layout::kFileName;
using testing_support::read_file;
using testing_support::ScratchDirectory;

// The byte that every run locks, far beyond the largest table.
constexpr off_t kLockedByte = off_t{1} << 40;

#if defined(ZENOTA_E2E_NO_OFD_LOCKS) || !defined(F_OFD_SETLKW)
constexpr bool kTakesFlock = false;
#else
constexpr bool kTakesFlock = true;
#endif
constexpr const char* kNoFlockHolder =
    "this build takes the record lock alone, and on Linux a flock holder and a record lock do "
    "not meet (on the BSDs, where they are one list of locks, the record lock waits for it)";

// How another program holds zenota.txt.
enum class Hold {
  flock_exclusive,  // flock(1) -x
  flock_shared,     // flock(1) -s: a run's exclusive lock waits for it too
  byte_record,      // a classic fcntl write lock on the locked byte alone
};

const char* name_of(Hold hold) {
  switch (hold) {
    case Hold::flock_exclusive:
      return "flock -x";
    case Hold::flock_shared:
      return "flock -s";
    case Hold::byte_record:
      return "a record lock on the locked byte";
  }
  return "?";
}

// A child process that holds zenota.txt in `directory` as `hold` says
// until release() or the end of the test.
class LockHolder {
 public:
  LockHolder(const std::filesystem::path& directory, Hold hold) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    const std::string path = (directory / kFileName).string();
    pid_ = ::fork();
    if (pid_ == 0) {
#if defined(ZENOTA_LINUX_TESTS)
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      bool held = fd >= 0;
      if (held && hold == Hold::byte_record) {
        struct flock byte {};
        byte.l_type = F_WRLCK;
        byte.l_whence = SEEK_SET;
        byte.l_start = kLockedByte;
        byte.l_len = 1;
        held = ::fcntl(fd, F_SETLK, &byte) == 0;
      } else if (held) {
        held = ::flock(fd, (hold == Hold::flock_shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
      }
      const char said = held ? 'y' : 'n';
      [[maybe_unused]] const ssize_t n = ::write(ready[1], &said, 1);
      for (;;) ::pause();  // until killed
    }
    ::close(ready[1]);
    char said = 'n';
    held_ = pid_ > 0 && ::read(ready[0], &said, 1) == 1 && said == 'y';
    ::close(ready[0]);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() { release(); }

  bool held() const { return held_; }

  // Ends the holder, which lets its lock go.
  void release() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

// The calls a run waits for its locks in.
bool waits_for_flock(const SleepingCall& call) { return call.number == SYS_flock; }
bool waits_for_record(const SleepingCall& call) {
  if (call.number != SYS_fcntl) return false;
#if defined(F_OFD_SETLKW)
  if (kTakesFlock) return call.args[1] == F_OFD_SETLKW;
#endif
  return call.args[1] == F_SETLKW;
}

// Whether the process sleeps (state S), rather than runs or is stopped by
// its tracer at a call's entry, which /proc/<pid>/syscall shows alike.
bool asleep(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t end_of_name = text.rfind(')');
  return end_of_name != std::string::npos && end_of_name + 2 < text.size() &&
         text[end_of_name + 2] == 'S';
}

// Waits until `watched` sleeps in a call that `wanted` takes; false when
// `process` (the program, or the tracer that runs it) ends first or after
// a bound far beyond a wait's start.
bool seen_waiting(pid_t watched, pid_t process, bool (*wanted)(const SleepingCall&)) {
  for (int tick = 0; tick < 30000; ++tick) {
    if (has_ended(process)) return false;
    const std::optional<SleepingCall> call = sleeping_call(watched);
    if (call && wanted(*call) && asleep(watched)) return true;
    ::usleep(1000);
  }
  return false;
}

std::string skip_reason() {
  if (program_under_node()) return kNodeTwoRuns;
  if (program_under_wine()) {
    return "the Windows program's lock is LockFileEx's alone (lock_under_wine_test.cpp)";
  }
  if (!std::ifstream("/proc/self/syscall")) return "no /proc/<pid>/syscall to watch";
  return {};
}

// One lock held by another program: the run waits in that lock's call until
// the holder lets go, says so once on its terminal, and then writes its
// table. With both held by two programs, let go one after the other, the
// run waits twice and says so once.
TEST(LockHolders, ARunWaitsForEachLockAnotherProgramHolds) {
  const std::string reason = skip_reason();
  if (!reason.empty()) GTEST_SKIP() << reason;
  const std::vector<std::string> args = words("20 2 2001 17 00 13.97 145");
  const TableRun alone = run_in_fresh_directory(args);
  ASSERT_TRUE(alone.table.has_value());
  const struct {
    std::vector<Hold> holds;  // let go in this order
  } cases[] = {
      {{Hold::flock_exclusive}},
      {{Hold::flock_shared}},
      {{Hold::byte_record}},
      {{Hold::flock_exclusive, Hold::byte_record}},
  };
  for (const auto& c : cases) {
    std::string what;
    bool a_flock = false;
    for (const Hold hold : c.holds) {
      what += std::string(what.empty() ? "" : ", then ") + name_of(hold);
      a_flock = a_flock || hold != Hold::byte_record;
    }
    if (a_flock && !kTakesFlock) {
      std::cout << "left out: " << what << ": " << kNoFlockHolder << "\n";
      continue;
    }
    SCOPED_TRACE(what);
    const ScratchDirectory dir;
    std::vector<std::unique_ptr<LockHolder>> holders;
    for (const Hold hold : c.holds) {
      holders.push_back(std::make_unique<LockHolder>(dir.path(), hold));
      ASSERT_TRUE(holders.back()->held()) << "the holder could not take " << name_of(hold);
    }
    ProgramProcess program(
        args, RunOptions{.directory = dir.path(), .error_output = ErrorOutput::terminal});
    ASSERT_GT(program.pid(), 0);
    for (std::size_t i = 0; i < c.holds.size(); ++i) {
      const bool byte = c.holds[i] == Hold::byte_record;
      EXPECT_TRUE(
          seen_waiting(program.pid(), program.pid(), byte ? waits_for_record : waits_for_flock))
          << "the run did not wait for " << name_of(c.holds[i]);
      holders[i]->release();
    }
    const ProgramResult result = program.finish();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.error_output, kWaitingNotice) << "not said once";
    EXPECT_TRUE(read_file(dir / kFileName) == alone.table) << "not the whole table";
  }
}

// The run's wait for flock is interrupted (EINTR, as by a signal whose
// handler returns): the run waits again, for as long as the holder holds
// the file. strace makes the second flock, the waiting one, fail so.
TEST(LockHolders, AnInterruptedWaitIsWaitedAgain) {
  const std::string reason = skip_reason();
  if (!reason.empty()) GTEST_SKIP() << reason;
  if (program_under_qemu()) GTEST_SKIP() << "strace would see qemu's calls, not the program's";
  if (!kTakesFlock) GTEST_SKIP() << kNoFlockHolder;
  std::string strace;
  for (const char* candidate : {"/usr/bin/strace", "/bin/strace", "/usr/local/bin/strace"}) {
    if (::access(candidate, X_OK) == 0) strace = candidate;
  }
  if (strace.empty()) GTEST_SKIP() << "no strace installed";
  const std::vector<std::string> args = words("20 2 2001 17 00 13.97 145");
  const TableRun alone = run_in_fresh_directory(args);
  ASSERT_TRUE(alone.table.has_value());
  const ScratchDirectory dir;
  LockHolder holder(dir.path(), Hold::flock_exclusive);
  ASSERT_TRUE(holder.held());
  // A sanitized build's leak check cannot run under a tracer.
  const char* options = std::getenv("ASAN_OPTIONS");
  std::vector<std::string> traced = {
      "-qq",
      "-o",
      "/dev/null",
      "-E",
      std::string("ASAN_OPTIONS=") + (options != nullptr ? options : "") + ":detect_leaks=0",
      "-e",
      "inject=flock:error=EINTR:when=2",
      program_path()};
  traced.insert(traced.end(), args.begin(), args.end());
  ProgramProcess tracer(traced, RunOptions{.directory = dir.path(), .program = strace});
  ASSERT_GT(tracer.pid(), 0);
  // The program is the child of strace that runs it (strace first starts
  // short-lived children of its own, to try the system's ptrace).
  pid_t program = -1;
  for (int tick = 0; tick < 30000 && program < 0 && !has_ended(tracer.pid()); ++tick) {
    std::ifstream children("/proc/" + std::to_string(tracer.pid()) + "/task/" +
                           std::to_string(tracer.pid()) + "/children");
    if (!children) GTEST_SKIP() << "no /proc/<pid>/task/<tid>/children to find the program";
    for (pid_t child = 0; program < 0 && children >> child;) {
      std::ifstream command_line("/proc/" + std::to_string(child) + "/cmdline");
      std::string name;
      if (std::getline(command_line, name, '\0') && name == program_path()) program = child;
    }
    if (program < 0) ::usleep(1000);
  }
  ASSERT_GT(program, 0) << "strace started no program";
  EXPECT_TRUE(seen_waiting(program, tracer.pid(), waits_for_flock))
      << "the run did not wait again after the interrupted wait";
  holder.release();
  const ProgramResult result = tracer.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(read_file(dir / kFileName) == alone.table) << "not the whole table";
}

}  // namespace
}  // namespace zenota::e2e
