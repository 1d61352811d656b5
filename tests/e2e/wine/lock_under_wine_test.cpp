// One lock that the Linux and the Windows program both see: a run of either
// stopped (SIGSTOP) while it holds zenota.txt, and a run of the other in the
// same folder that must wait for it. Wine takes the Windows program's
// LockFileEx as a POSIX record lock on the same byte, as Samba and NFS carry
// it between the systems.
//
// Not among the wine tests that get up to three tries (Makefile,
// WINE_TRIES): a lock that is missed must fail every time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_end.hpp"
#include "program_process.hpp"
#include "support/scratch_directory.hpp"
#include "table/table_layout.hpp"
#include "table/waiting_notice.hpp"
#include "table_text.hpp"

namespace zenota::e2e {

using testing_support::read_file;
using testing_support::ScratchDirectory;
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using table_layout::kFileName;

// Two different tables, so that a mix of them shows.
const std::vector<std::string> kFirstArgs = words("20 2 2001 17 00 13.97 65535");
const std::vector<std::string> kSecondArgs = words("1 1 2000 0 0 -70.5 60000");

// How long the search for a first run that holds the file may take.
constexpr auto kSearchBound = std::chrono::seconds(90);

// The "major:minor:inode" by which /proc/locks names the file, or empty.
std::string lock_name(const fs::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return {};
  char name[64];
  std::snprintf(name, sizeof name, "%02x:%02x:%llu ", ::major(status.st_dev),
                ::minor(status.st_dev), static_cast<unsigned long long>(status.st_ino));
  return name;
}

// Whether some process holds a lock of `file` (flock's, or a record lock;
// a waiter's line, "->", does not count).
bool file_locked(const fs::path& file) {
  const std::string name = lock_name(file);
  if (name.empty()) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    if (line.find(name) != std::string::npos && line.find("->") == std::string::npos) return true;
  }
  return false;
}

// Whether the file holds some of a table: its run has taken every lock it
// takes and emptied the file before it writes.
bool written_to(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  return !error && size > 0;
}

// Whether the process stands stopped (state T in /proc/<pid>/stat).
bool stands_stopped(pid_t pid) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end_of_name = text.rfind(')');
    if (end_of_name != std::string::npos && end_of_name + 2 < text.size() &&
        text[end_of_name + 2] == 'T') {
      return true;
    }
    ::usleep(1000);
  }
  return false;
}

// A run of `program` with kFirstArgs in `dir`, stopped while it holds
// zenota.txt locked, in the middle of its table: runs are started until one
// is seen writing its table and is stopped before it has let the file go,
// within kSearchBound. Null when none was.
std::unique_ptr<ProgramProcess> stopped_holding_the_file(const fs::path& dir,
                                                         const std::string& program) {
  const Clock::time_point until = Clock::now() + kSearchBound;
  while (Clock::now() < until) {
    fs::remove(dir / kFileName);
    auto run = std::make_unique<ProgramProcess>(kFirstArgs,
                                                RunOptions{.directory = dir, .program = program});
    if (run->pid() <= 0) return nullptr;
    while (!written_to(dir / kFileName) && !has_ended(run->pid())) {
      ::usleep(100);
    }
    if (!has_ended(run->pid()) && ::kill(run->pid(), SIGSTOP) == 0 && stands_stopped(run->pid()) &&
        file_locked(dir / kFileName)) {
      return run;
    }
    ::kill(run->pid(), SIGCONT);
    run->finish();
  }
  return nullptr;
}

// The table of kSecondArgs, from the Linux program, which the wine one
// gives byte for byte (SameBytes).
std::string second_table() {
  const TableRun alone =
      run_in_fresh_directory(kSecondArgs, Output::captured, ZENOTA_LINUX_PROGRAM);
  EXPECT_TRUE(alone.table.has_value());
  return alone.table.value_or("");
}

// How often the waiting notice's text is in `said` (wine's console adds
// its own escapes around what the program writes).
std::size_t notices_in(const std::string& said) {
  const std::string_view text = kWaitingNotice.substr(0, kWaitingNotice.size() - kLineEnd.size());
  std::size_t count = 0;
  for (std::size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1)) {
    ++count;
  }
  return count;
}

// The Windows program holds the file, stopped mid-table; the Linux program
// started then waits for its lock (in fcntl), saying so once on its
// terminal, goes on once the first has finished, and leaves its own whole
// table.
TEST(LockUnderWine, LinuxRunWaitsForAStoppedWindowsRun) {
  const std::string expected = second_table();
  const ScratchDirectory dir;
  const std::unique_ptr<ProgramProcess> first = stopped_holding_the_file(dir.path(), "");
  ASSERT_NE(first, nullptr) << "no Windows run was seen holding zenota.txt";
  ProgramProcess second(kSecondArgs, RunOptions{.directory = dir.path(),
                                                .program = ZENOTA_LINUX_PROGRAM,
                                                .error_output = ErrorOutput::terminal});
  bool waits = false;
  for (int tick = 0; tick < 30000 && !waits && !has_ended(second.pid()); ++tick) {
    const std::optional<SleepingCall> call = sleeping_call(second.pid());
    waits = call && call->number == SYS_fcntl && call->args[1] == F_OFD_SETLKW;
    ::usleep(1000);
  }
  EXPECT_TRUE(waits) << "the Linux run did not wait for the Windows run's lock";
  ASSERT_EQ(::kill(first->pid(), SIGCONT), 0);
  EXPECT_EQ(first->finish().exit_status, 0);
  const ProgramResult result = second.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.error_output, kWaitingNotice);
  const std::optional<std::string> table = read_file(dir / kFileName);
  ASSERT_TRUE(table.has_value());
  EXPECT_TRUE(*table == expected) << "not the second run's table alone: " << table->size()
                                  << " bytes";
}

// The Linux program holds the file, stopped mid-table; the Windows program
// started then waits (wine tries its lock again and again), saying so once
// on its console: it neither changes the file nor ends meanwhile, for
// several times as long as a run of it takes alone, and once the first has
// finished it leaves its own whole table.
TEST(LockUnderWine, WindowsRunWaitsForAStoppedLinuxRun) {
  const std::string expected = second_table();
  const Clock::time_point started = Clock::now();
  const TableRun alone = run_in_fresh_directory(kSecondArgs);
  const auto alone_takes = Clock::now() - started;
  ASSERT_EQ(alone.table, expected) << "the two programs' tables differ";
  const auto watch = std::max<Clock::duration>(3 * alone_takes, std::chrono::seconds(2));

  const ScratchDirectory dir;
  const std::unique_ptr<ProgramProcess> first =
      stopped_holding_the_file(dir.path(), ZENOTA_LINUX_PROGRAM);
  ASSERT_NE(first, nullptr) << "no Linux run was seen holding zenota.txt";
  const std::optional<std::string> held = read_file(dir / kFileName);
  ProgramProcess second(kSecondArgs,
                        RunOptions{.directory = dir.path(), .error_output = ErrorOutput::terminal});
  bool ended = false;
  bool changed = false;
  for (const Clock::time_point until = Clock::now() + watch;
       Clock::now() < until && !ended && !changed;) {
    ended = has_ended(second.pid());
    changed = read_file(dir / kFileName) != held;
    ::usleep(10000);
  }
  EXPECT_FALSE(ended) << "the Windows run ended while the Linux run held the file";
  EXPECT_FALSE(changed) << "the Windows run wrote while the Linux run held the file";
  ASSERT_EQ(::kill(first->pid(), SIGCONT), 0);
  EXPECT_EQ(first->finish().exit_status, 0);
  const ProgramResult result = second.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(notices_in(result.error_output), 1U) << result.error_output;
  const std::optional<std::string> table = read_file(dir / kFileName);
  ASSERT_TRUE(table.has_value());
  EXPECT_TRUE(*table == expected) << "not the second run's table alone: " << table->size()
                                  << " bytes";
}

}  // namespace
}  // namespace zenota::e2e
