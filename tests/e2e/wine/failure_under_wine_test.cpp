// Failure numbers of zenota.exe under wine for faults of the file system,
// each against this system's own build of the program in the same fault:
// the same message, exit status and file.
//
// A missing folder (3) cannot be set up for a whole program here: wine
// starts a program whose current directory is gone in the root directory
// instead. The cross-built platform tests show CreateFileW's 3 for it
// (tests/platform/windows/file_test.cpp).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "full_disk.hpp"
#include "program_process.hpp"
#include "support/scratch_directory.hpp"
#include "table/table_layout.hpp"
#include "table_text.hpp"

namespace zenota::e2e {

using testing_support::read_file;
using testing_support::ScratchDirectory;
using testing_support::write_file;
namespace {

namespace fs = std::filesystem;
using table_layout::kFileName;

const std::string kEarlierTable = "an earlier table\r\n";

// The programs, one after the other: zenota.exe under wine (the harness's
// program) and this system's.
constexpr const char* kPrograms[] = {"", ZENOTA_LINUX_PROGRAM};

const char* program_name(const char* program) {
  return *program == '\0' ? "zenota.exe under wine" : "this system's program";
}

TEST(FailureUnderWine, FolderNamedZenotaTxtIsAccessDenied) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program_name(program));
    const ScratchDirectory dir;
    fs::create_directory(dir / kFileName);
    const ProgramResult result =
        run_program(words("20 2 2001 17 00 13.97 145"),
                    RunOptions{.directory = dir.path(), .program = program});
    EXPECT_EQ(result.setup_error, "");
    EXPECT_EQ(result.exit_status, 5);
    EXPECT_EQ(result.output, "Runtime error 005 at 0005:0000.\r\n");
    EXPECT_TRUE(fs::is_directory(dir / kFileName));
  }
}

// Sets or clears the immutable flag of a file; false when the file system
// or the process's privileges do not allow it.
bool set_immutable(const fs::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

// A read-only zenota.txt: no write permission for anyone, which is the
// read-only attribute to wine. Root writes past permissions, under wine as
// elsewhere, so as root the file is also made immutable.
TEST(FailureUnderWine, ReadOnlyFileIsAccessDeniedAndKept) {
  const bool as_root = ::geteuid() == 0;
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program_name(program));
    const ScratchDirectory dir;
    write_file(dir / kFileName, kEarlierTable);
    fs::permissions(dir / kFileName,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (as_root && !set_immutable(dir / kFileName, true)) {
      GTEST_SKIP() << "running as root and cannot make the file immutable (" << std::strerror(errno)
                   << ")";
    }
    const ProgramResult result =
        run_program(words("20 2 2001 17 00 13.97 145"),
                    RunOptions{.directory = dir.path(), .program = program});
    if (as_root) set_immutable(dir / kFileName, false);
    EXPECT_EQ(result.setup_error, "");
    EXPECT_EQ(result.exit_status, 5);
    EXPECT_EQ(result.output, "Runtime error 005 at 0005:0000.\r\n");
    EXPECT_EQ(read_file(dir / kFileName), kEarlierTable) << "left as it was";
  }
}

// A file system of 64 KiB, mounted on the scratch directory for the run. In
// the test's own mount namespace: wine's server, which opens the files, runs
// there.
class TinyFileSystem {
 public:
  explicit TinyFileSystem(const fs::path& where) : where_(where) {
    if (::mount("zenota-test", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
      error_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
  }
  ~TinyFileSystem() {
    if (error_.empty()) ::umount2(where_.c_str(), MNT_DETACH);
  }
  TinyFileSystem(const TinyFileSystem&) = delete;
  TinyFileSystem& operator=(const TinyFileSystem&) = delete;
  const std::string& error() const { return error_; }

 private:
  fs::path where_;
  std::string error_;
};

// The table of 65535 rows (over a megabyte) on a file system of 64 KiB: the
// first batch of 512 blocks fills it, the next is not taken (disk full,
// 101 at block 513), and the file keeps the first batch.
TEST(FailureUnderWine, FullDiskIs101AtTheBlockNotTaken) {
  const std::vector<std::string> args = words("20 2 2001 17 00 13.97 65535");
  const TableRun complete = run_in_fresh_directory(args, Output::captured, ZENOTA_LINUX_PROGRAM);
  ASSERT_TRUE(complete.table.has_value());
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program_name(program));
    const ScratchDirectory scratch;
    const fs::path dir = scratch / "tiny";
    fs::create_directory(dir);
    const TinyFileSystem tiny(dir);
    if (!tiny.error().empty()) GTEST_SKIP() << tiny.error();
    fs::permissions(dir, fs::perms::all);
    const ProgramResult result =
        run_program(args, RunOptions{.directory = dir, .program = program});
    const std::optional<std::string> table = read_file(dir / kFileName);
    EXPECT_EQ(result.setup_error, "");
    EXPECT_EQ(result.exit_status, 101);
    EXPECT_EQ(result.output, "Runtime error 101 at 0006:0201.\r\n");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->size(), 65536U);
    EXPECT_TRUE(*table == complete.table->substr(0, table->size())) << "the blocks differ";
  }
}

// A nearly full ext4 disk on a loop device, as for the Linux program
// (TableFileFailure.NearlyFullDiskKeepsAtLeastTheBlocksOfABlockAtATimeWriter):
// zenota.exe asks for the free space before each batch too, so it keeps
// exactly the bytes of a writer of single blocks on an identical disk, and
// names the block that writer failed at. With 1 KiB blocks ext4 uses up a
// block of a 64 KiB write it refuses (at 596,839 bytes free a refused batch
// cost one). Levels within the first batch, across the later ones, and where
// that loss showed.
TEST(FailureUnderWine, NearlyFullDiskKeepsTheBlocksOfABlockAtATimeWriter) {
  const std::vector<std::string> args = words("20 2 2001 17 00 13.97 65535");
  const TableRun complete = run_in_fresh_directory(args, Output::captured, ZENOTA_LINUX_PROGRAM);
  ASSERT_TRUE(complete.table.has_value());
  std::vector<std::uint64_t> levels = {30'000, 131'000, 230'000, 596'839};
  for (std::uint64_t level = 593'000; level <= 606'200; level += 1'100) levels.push_back(level);
  for (const FileSystem kind : {FileSystem::ext4_1k, FileSystem::ext4_4k}) {
    for (const std::uint64_t free_bytes : levels) {
      const std::string not_made = expect_at_least_the_block_writers_blocks(
          kind, free_bytes, args, *complete.table, Keeps::the_same);
      if (!not_made.empty()) GTEST_SKIP() << "no " << name_of(kind) << ": " << not_made;
    }
  }
}

}  // namespace
}  // namespace zenota::e2e
