// Failures of the built program: the message on standard output, the exit
// status, and what is left of zenota.txt.
//
// Expected table prefixes come from the golden file of the worked example,
// derived from the published formulas by derive_golden.py (see
// table_run_test.cpp); runs with its date and longitude share its header.

#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fault_injection.hpp"
#include "full_disk.hpp"
#include "program_process.hpp"
#include "support/scratch_directory.hpp"
#include "table/table_layout.hpp"
#include "table_text.hpp"

namespace zenota::e2e {

using testing_support::kScratchPrefix;
using testing_support::read_file;
using testing_support::ScratchDirectory;
using testing_support::write_file;
namespace {

namespace fs = std::filesystem;
using table_layout::kBlockSize;
using table_layout::kFileName;

void expect_failure(const ProgramResult& result, const std::string& message, int status) {
  EXPECT_EQ(result.setup_error, "");
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, status);
  EXPECT_EQ(result.output, message) << "the message and nothing else";
}

// The names of everything in a directory, as paths relative to it
// ("run/zenota.txt"), sorted.
std::vector<std::string> entries_of(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    names.push_back(fs::relative(entry.path(), dir).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kEarlierTable = "an earlier table\r\n";

// A failure while the arguments are read writes its message only: no file
// is created, and an existing one is left as it was.
TEST(ArgumentFailure, MessageOnlyAndNoFileTouched) {
  const struct {
    const char* args;
    const char* message;
    int status;
  } cases[] = {
      {"20 2 2001 300", "Runtime error 201 at 0002:0004.\r\n", 201},
      {"20 2 2001 -1", "Runtime error 201 at 0002:0004.\r\n", 201},
      {"20 2 2001 17 256", "Runtime error 201 at 0002:0005.\r\n", 201},
      {"20 2 2001 17 0 13.97 65536", "Runtime error 201 at 0002:0007.\r\n", 201},
      {"20 2 2001 17 0 1e39", "Runtime error 205 at 0002:0006.\r\n", 205},
      {"20 2 1e39", "Runtime error 205 at 0002:0003.\r\n", 205},
  };
  const std::string previous = "an earlier table\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    {
      const TableRun run = run_in_fresh_directory(words(c.args));
      expect_failure(run.process, c.message, c.status);
      EXPECT_FALSE(run.table.has_value()) << "no file is created";
    }
    {
      const ScratchDirectory dir;
      write_file(dir / kFileName, previous);
      expect_failure(run_program(words(c.args), {dir.path()}), c.message, c.status);
      EXPECT_EQ(read_file(dir / kFileName), previous) << "an existing file stays as it was";
    }
  }
}

// A failure during the rows leaves exactly the whole 128-byte blocks of the
// text produced before it; the rest of what was buffered is lost.
TEST(RowFailure, FileKeepsOnlyWholeBlocks) {
  const std::string golden = worked_example_golden();
  // A date stage that overflows in the middle of a run: the day that row
  // 28801 starts takes 100 * rok beyond Real. The run of the 28800 rows
  // before it is complete.
  const char* const overflow_at_row_28801 = "88325217 1 464287341056884736 0 0 0 65535";
  const TableRun before_overflow =
      run_in_fresh_directory(words("88325217 1 464287341056884736 0 0 0 28800"));
  ASSERT_EQ(before_overflow.process.exit_status, 0);
  ASSERT_TRUE(before_overflow.table.has_value());
  const struct {
    const char* args;
    const char* message;
    int status;
    std::string table_start;  // what the text produced before the failure begins with
    std::size_t kept = kBlockSize;
  } cases[] = {
      // The first clock step: minuta + 10 above 255. Date and longitude
      // are those of the golden file, so is the header.
      {"20 2 2001 17 246 13.97", "Runtime error 201 at 0003:0001.\r\n", 201,
       first_lines(golden, 4)},
      // 110 + 10 minutes carry two hours; the second takes hodina to 256.
      {"20 2 2001 254 110 13.97", "Runtime error 201 at 0003:0002.\r\n", 201,
       first_lines(golden, 4)},
      // 100 * rok in the sign term of the Julian date is beyond Real: the
      // date stage fails at the first row, after the header (whose year
      // takes the exponent form).
      {"20 2 1e37 17 0 13.97", "Runtime error 205 at 0004:0001.\r\n", 205,
       first_lines(golden, 1) + "Datum: 20.2. "},
      {overflow_at_row_28801, "Runtime error 205 at 0004:0004.\r\n", 205, *before_overflow.table,
       489'728},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const TableRun run = run_in_fresh_directory(words(c.args));
    expect_failure(run.process, c.message, c.status);
    ASSERT_TRUE(run.table.has_value());
    const std::string& table = *run.table;
    // The header and the first row fill one block and part of the next;
    // the 28800 rows, 3826 blocks and part of the next.
    EXPECT_EQ(table.size(), c.kept);
    const std::size_t compared = std::min(table.size(), c.table_start.size());
    EXPECT_EQ(table.substr(0, compared), c.table_start.substr(0, compared));
  }
}

// The date stage is computed only for a row: with no rows even a year that
// no Julian date can hold leaves a complete table.
TEST(RowFailure, NoRowsNoComputation) {
  const TableRun run = run_in_fresh_directory(words("20 2 1e37 17 0 13.97 0"));
  EXPECT_EQ(run.process.exit_status, 0);
  ASSERT_TRUE(run.table.has_value());
  EXPECT_EQ(lines_of(*run.table).size(), 4U);
}

// Creating zenota.txt fails with the system's reason, mapped onto the
// program's numbers, and nothing is created.
TEST(TableFileFailure, CreationFails) {
  if (program_under_node()) GTEST_SKIP() << kNodeFileSystem;
  const struct {
    const char* what;
    bool table_file_is_directory;
    bool remove_directory;
    const char* message;
    int status;
    std::vector<std::string> left;  // what the scratch directory holds afterwards
  } cases[] = {
      {"zenota.txt is a directory (EISDIR)",
       true,
       false,
       "Runtime error 005 at 0005:0000.\r\n",
       5,
       {"run", "run/zenota.txt"}},
      {"the current directory was removed (ENOENT)",
       false,
       true,
       "Runtime error 003 at 0005:0000.\r\n",
       3,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // wine starts a program whose current directory is gone in the root
    // directory instead, where it would write its table.
    if (c.remove_directory && program_under_wine()) continue;
    const ScratchDirectory scratch;
    const fs::path dir = scratch / "run";
    fs::create_directory(dir);
    if (c.table_file_is_directory) fs::create_directory(dir / kFileName);
    const ProgramResult result =
        run_program(words("20 2 2001 17 00 13.97 145"),
                    RunOptions{.directory = dir, .remove_directory = c.remove_directory});
    expect_failure(result, c.message, c.status);
    EXPECT_EQ(entries_of(scratch.path()), c.left);
  }
  if (program_under_wine()) {
    GTEST_SKIP() << "the removed current directory is not tried under wine, which would start "
                    "the program in the root directory";
  }
}

// Without write access to the directory, or to an existing zenota.txt, the
// creation is denied (EACCES): 5, and the directory is left as it was.
TEST(TableFileFailure, AccessDenied) {
  if (program_under_node()) GTEST_SKIP() << kNodeFileSystem;
  constexpr fs::perms kReadAndSearch = fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec;
  const struct {
    const char* what;
    bool existing_read_only_table;
  } cases[] = {
      {"a directory without write access", false},
      {"an existing zenota.txt without write access", true},
  };
  // Root may write anywhere; the program then runs as nobody.
  const bool as_root = ::geteuid() == 0;
  if (as_root && program_under_wine()) {
    GTEST_SKIP() << "wine runs only as the owner of its prefix, not as nobody";
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchDirectory scratch;
    const fs::path locked = scratch / "locked";
    fs::create_directory(locked);
    if (c.existing_read_only_table) {
      write_file(locked / kFileName, kEarlierTable);
      fs::permissions(locked / kFileName,
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    fs::permissions(locked, kReadAndSearch);
    const ProgramResult result = run_program(words("20 2 2001 17 00 13.97 145"),
                                             RunOptions{.directory = locked, .as_nobody = as_root});
    if (as_root && !result.setup_error.empty()) {
      GTEST_SKIP() << "running as root and cannot run the program as nobody (" << result.setup_error
                   << ")";
    }
    expect_failure(result, "Runtime error 005 at 0005:0000.\r\n", 5);
    if (c.existing_read_only_table) {
      EXPECT_EQ(entries_of(locked), std::vector<std::string>{kFileName});
      EXPECT_EQ(read_file(locked / kFileName), kEarlierTable) << "left as it was";
    } else {
      EXPECT_EQ(entries_of(locked), std::vector<std::string>{}) << "no file is created";
    }
  }
}

// The worked example run where `options` sets up a fault that the creation
// of zenota.txt meets: once in an empty directory, where no file may be
// created (or only an empty one, when the fault comes after the file was
// made and `leaves_empty_file`), and once over an existing zenota.txt, which
// must be left as it was. Returns why the fault could not be set up, or an
// empty text.
std::string expect_creation_failure(RunOptions options, const std::string& message, int status,
                                    bool leaves_empty_file = false) {
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an existing zenota.txt" : "in an empty directory");
    const ScratchDirectory dir;
    if (existing) write_file(dir / kFileName, kEarlierTable);
    options.directory = dir.path();
    const ProgramResult result = run_program(words("20 2 2001 17 00 13.97 145"), options);
    if (!result.setup_error.empty()) return result.setup_error;
    expect_failure(result, message, status);
    if (existing) {
      EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{kFileName});
      EXPECT_EQ(read_file(dir / kFileName), kEarlierTable) << "left as it was";
    } else if (leaves_empty_file) {
      EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{kFileName});
      EXPECT_EQ(read_file(dir / kFileName), "") << "an empty file at most";
    } else {
      EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{}) << "no file is created";
    }
  }
  return {};
}

// No descriptor is free when the program creates zenota.txt: its standard
// input, output and error fill a limit of three open files (EMFILE). With
// standard input or error closed the file opens on that descriptor, and no
// descriptor above the standard ones is left to move it to (EINVAL from
// fcntl): the same failure, after an empty zenota.txt was made.
TEST(TableFileFailure, NoFreeFileDescriptor) {
  if (program_under_node()) GTEST_SKIP() << kNodeFileSystem;
  if (program_under_wine()) {
    GTEST_SKIP() << "under wine its server opens the files, past the program's own limit";
  }
  if (program_under_qemu()) {
    GTEST_SKIP() << "the fault is set up by tracing the program's system calls, and under qemu "
                    "the tracer would see qemu's own, with its own files open";
  }
  const std::vector<int> closed_cases[] = {{}, {STDIN_FILENO}, {STDERR_FILENO}};
  for (const std::vector<int>& closed : closed_cases) {
    SCOPED_TRACE(::testing::Message() << "closed: " << (closed.empty() ? -1 : closed[0]));
    const std::string not_set_up = expect_creation_failure(
        RunOptions{.closed_descriptors = closed, .table_open_file_limit = 3},
        "Runtime error 004 at 0005:0000.\r\n", 4, !closed.empty());
    if (!not_set_up.empty()) {
      GTEST_SKIP() << "cannot lower the program's limit of open files (" << not_set_up << ")";
    }
  }
}

// The read-only mount points of the test's own mount namespace whose path
// holds `part`. (Other tests may mount writable file systems of their own
// there meanwhile.)
std::vector<std::string> read_only_mount_points_with(std::string_view part) {
  std::vector<std::string> found;
  std::ifstream mounts("/proc/self/mounts");
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string device;
    std::string mount_point;
    std::string type;
    std::string options;
    fields >> device >> mount_point >> type >> options;
    const bool read_only = options == "ro" || options.starts_with("ro,");
    if (read_only && mount_point.find(part) != std::string::npos) found.push_back(mount_point);
  }
  return found;
}

// The directory is on a file system mounted read-only (EROFS): 150, the
// write-protected medium. The mount is the program's alone.
TEST(TableFileFailure, ReadOnlyFileSystem) {
  if (program_under_node()) GTEST_SKIP() << kNodeFileSystem;
  if (program_under_wine()) {
    GTEST_SKIP() << "under wine its server opens the files, outside the program's mount namespace";
  }
  const std::string not_set_up = expect_creation_failure(
      RunOptions{.read_only_directory = true}, "Runtime error 150 at 0005:0000.\r\n", 150);
  if (!not_set_up.empty()) {
    GTEST_SKIP() << "cannot mount a directory read-only for the program (" << not_set_up << ")";
  }
  EXPECT_EQ(read_only_mount_points_with(kScratchPrefix), std::vector<std::string>{})
      << "a read-only mount reached the test";
}

// A write that the file does not take in full is 101, located at the block
// that failed; the file keeps what was taken. RLIMIT_FSIZE makes a write
// beyond the limit come out short and the rest fail with EFBIG, which also
// shows that a short write is continued with its rest.
TEST(TableFileFailure, WriteNotTakenInFull) {
  if (program_under_node()) GTEST_SKIP() << kNodeFileSystem;
  if (program_under_wine()) {
    GTEST_SKIP() << "a file size limit is POSIX's; wine reports a write beyond it as an error "
                    "Windows has no disk-full counterpart for (162)";
  }
  const std::string golden = worked_example_golden();
  const std::size_t header = first_lines(golden, 4).size();
  ASSERT_GT(header, kBlockSize + 2) << "the cases below need a header of over one block";
  const struct {
    const char* args;
    rlim_t limit;
    const char* message;
  } cases[] = {
      // Block 2 is taken in part: 72 of its 128 bytes.
      {"20 2 2001 17 00 13.97 145", 200, "Runtime error 101 at 0006:0002.\r\n"},
      // Block 2 is taken whole; block 3 not at all.
      {"20 2 2001 17 00 13.97 145", 256, "Runtime error 101 at 0006:0003.\r\n"},
      // Block 2 is the header's rest, written at close, and taken in part.
      {"20 2 2001 17 00 13.97 0", kBlockSize + 2, "Runtime error 101 at 0006:0002.\r\n"},
      // The clock step fails (201) with block 1 pending; putting it out
      // fails first, and that is the failure reported.
      {"20 2 2001 17 246 13.97", 64, "Runtime error 101 at 0006:0001.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.args << ", file size limit " << c.limit);
    const ScratchDirectory dir;
    const ProgramResult result =
        run_program(words(c.args), RunOptions{.directory = dir.path(), .file_size_limit = c.limit});
    expect_failure(result, c.message, 101);
    EXPECT_EQ(read_file(dir / kFileName), golden.substr(0, c.limit));
  }
}

// A file-size limit of whole 512-byte sectors, as `ulimit -f` sets it, with
// SIGXFSZ at its default action, which would kill a program that did not
// ignore it: the disk-full failure at the first block beyond the limit, the
// file the table's first bytes up to it, in the first batch, just past it
// and far on.
TEST(TableFileFailure, FileSizeLimitGivesTheDiskFullFailure) {
  if (program_under_node()) GTEST_SKIP() << kNodeFileSystem;
  if (program_under_wine()) {
    GTEST_SKIP() << "a file size limit is POSIX's; wine reports a write beyond it as an error "
                    "Windows has no disk-full counterpart for (162)";
  }
  const std::vector<std::string> args = words("20 2 2001 17 00 13.97 65535");
  const TableRun complete = run_in_fresh_directory(args);
  ASSERT_TRUE(complete.table.has_value());
  for (const rlim_t sectors : {1U, 3U, 100U, 129U, 2000U}) {
    SCOPED_TRACE(::testing::Message() << "ulimit -f " << sectors / 2.0);
    const rlim_t limit = 512 * sectors;
    ASSERT_LT(limit, complete.table->size());
    const ScratchDirectory dir;
    const ProgramResult result =
        run_program(args, RunOptions{.directory = dir.path(), .file_size_limit = limit});
    char message[40];
    std::snprintf(message, sizeof message, "Runtime error 101 at 0006:%04X.\r\n",
                  static_cast<unsigned>(4 * sectors + 1));
    expect_failure(result, message, 101);
    EXPECT_EQ(read_file(dir / kFileName), complete.table->substr(0, limit));
  }
}

// With standard input, output or error closed, as by the shell's `>&-`,
// zenota.txt never takes the place of one: the failure message then goes
// nowhere instead of over the table, which keeps its first block.
TEST(TableFileFailure, ClosedStandardDescriptorsLeaveTheTableAlone) {
  if (program_under_node()) {
    GTEST_SKIP() << "the web build's standard descriptors are its own, in memory: none is "
                    "closed for it";
  }
  if (program_under_wine()) {
    GTEST_SKIP() << "Windows has no descriptors 0 to 2 that a file could take";
  }
  const std::vector<std::string> args = words("20 2 2001 17 246");
  const TableRun open = run_in_fresh_directory(args);
  ASSERT_EQ(open.process.exit_status, 201);
  ASSERT_TRUE(open.table.has_value());
  ASSERT_EQ(open.table->size(), kBlockSize);
  const std::vector<int> closed_cases[] = {{1}, {0, 1}, {0, 1, 2}, {0}};
  for (const std::vector<int>& closed : closed_cases) {
    SCOPED_TRACE(::testing::Message() << closed.size() << " closed, the first " << closed[0]);
    const ScratchDirectory dir;
    const ProgramResult result =
        run_program(args, RunOptions{.directory = dir.path(), .closed_descriptors = closed});
    const bool output_closed = closed.size() > 1 || closed[0] == 1;
    expect_failure(result, output_closed ? "" : "Runtime error 201 at 0003:0001.\r\n", 201);
    EXPECT_EQ(read_file(dir / kFileName), open.table);
  }
}

// A nearly full disk, where ext4, for one, refuses a write that does not
// fit and takes nothing of it, and with 1 KiB blocks uses up a block of it
// all the same: the program keeps at least the blocks that a writer of
// single blocks keeps on an identical file system, and reports the first
// block it did not keep. A few levels of free space on each file system,
// among them ones where ext4 with 1 KiB blocks took a block from a refused
// batch; the sweep across the first batches is full_disk_sweep_test.cpp.
TEST(TableFileFailure, NearlyFullDiskKeepsAtLeastTheBlocksOfABlockAtATimeWriter) {
  if (program_under_node()) GTEST_SKIP() << kNodeFileSystem;
  if (program_under_wine()) {
    GTEST_SKIP() << "the file systems are mounted for a Linux program; under wine the full disk "
                    "is a tmpfs (failure_under_wine_test.cpp)";
  }
  const std::vector<std::string> args = words("20 2 2001 17 00 13.97 65535");
  const TableRun complete = run_in_fresh_directory(args);
  ASSERT_TRUE(complete.table.has_value());
  const struct {
    FileSystem kind;
    std::uint64_t free_bytes;
  } cases[] = {
      {FileSystem::ext4_1k, 30'000},  {FileSystem::ext4_1k, 230'000},
      {FileSystem::ext4_1k, 500'000}, {FileSystem::ext4_1k, 596'839},
      {FileSystem::ext4_1k, 600'000}, {FileSystem::ext4_4k, 230'000},
      {FileSystem::ext4_4k, 596'839}, {FileSystem::xfs, 230'000},
      {FileSystem::xfs, 596'839},     {FileSystem::btrfs, 230'000},
      {FileSystem::btrfs, 596'839},
  };
  for (const auto& c : cases) {
    const std::string not_made =
        expect_at_least_the_block_writers_blocks(c.kind, c.free_bytes, args, *complete.table);
    if (!not_made.empty()) {
      GTEST_SKIP() << "no " << name_of(c.kind) << " file system: " << not_made;
    }
  }
}

TEST(TableFileFailure, DiskFull) {
  if (program_under_node()) GTEST_SKIP() << kNodeFileSystem;
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  const ScratchDirectory dir;
  fs::create_symlink("/dev/full", dir / kFileName);
  // The header is longer than a block: its fourth line fills block 1, whose
  // write fails with ENOSPC.
  expect_failure(run_program(words("20 2 2001 17 00 13.97 0"), {dir.path()}),
                 "Runtime error 101 at 0006:0001.\r\n", 101);
}

}  // namespace
}  // namespace zenota::e2e
