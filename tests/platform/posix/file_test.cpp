// The table file through the POSIX calls, with the system's own calls made
// to fail for real (support/failing_system_calls.hpp) or its limits lowered,
// each in a child process of its own: what creating and closing report.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "common/run_failure.hpp"
#include "platform/platform.hpp"
#include "support/failing_system_calls.hpp"
#include "support/scratch_current_directory.hpp"
#include "table/table_layout.hpp"

namespace zenota::platform {
namespace {

using table_layout::kFileName;
using testing_support::fail_system_calls;

constexpr std::string_view kSkip = "skip: ";
constexpr std::string_view kEarlierTable = "an earlier table\r\n";

class PosixFileTest : public testing_support::ScratchCurrentDirectory {
 protected:
  static std::string text_of(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Runs `check` in a child process, whose filters and limits stay its own,
  // and returns what it reported: empty when everything was as expected,
  // kSkip and the reason when its fault could not be set up.
  template <typename Check>
  static std::string in_child(Check check) {
    std::array<int, 2> report{};
    if (::pipe2(report.data(), O_CLOEXEC) != 0) return "pipe2 failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(report[0]);
      const std::string said = check();
      [[maybe_unused]] const ssize_t n = ::write(report[1], said.data(), said.size());
      ::_exit(0);
    }
    ::close(report[1]);
    std::string said;
    std::array<char, 256> buffer;
    for (ssize_t n = 0; (n = ::read(report[0], buffer.data(), buffer.size())) > 0;) {
      said.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return "no child";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return said + " (the child did not end)";
    return said;
  }

  static std::string error_text(const char* what, NativeError error) {
    return std::string(what) + " " + std::strerror(static_cast<int>(error));
  }
};

#define EXPECT_CHILD_REPORTS_NOTHING(report)                                \
  do {                                                                      \
    const std::string said = (report);                                      \
    if (said.starts_with(kSkip)) GTEST_SKIP() << said.substr(kSkip.size()); \
    EXPECT_EQ(said, "");                                                    \
  } while (false)

// The query of the opened file's kind fails (EIO, as from a FUSE or network
// file system): the creation fails with that error, and an earlier table in
// the file is not truncated, nor mixed with a new one.
TEST_F(PosixFileTest, FileWhoseKindCannotBeToldIsAFailure) {
  std::ofstream(kFileName, std::ios::binary) << kEarlierTable;
  EXPECT_CHILD_REPORTS_NOTHING(in_child([]() -> std::string {
    if (!fail_system_calls(testing_support::kFileStatusCalls, EIO, STDERR_FILENO + 1)) {
      return std::string(kSkip) + "no seccomp filter";
    }
    const OpenedFile opened = create_file(kFileName, "");
    if (opened.file != kNoFile) return "the file was opened";
    if (opened.error != EIO) return error_text("failed with", opened.error);
    return {};
  }));
  EXPECT_EQ(text_of(kFileName), kEarlierTable);
}

// close(2) itself reports EIO (as NFS reports a write that failed on the
// server): close_file returns it.
TEST_F(PosixFileTest, FailedCloseReportsTheSystemsError) {
  EXPECT_CHILD_REPORTS_NOTHING(in_child([]() -> std::string {
    const OpenedFile opened = create_file(kFileName, "");
    if (opened.file == kNoFile) return error_text("not created:", opened.error);
    if (!fail_system_calls({SYS_close}, EIO, STDERR_FILENO + 1)) {
      return std::string(kSkip) + "no seccomp filter";
    }
    const NativeError error = close_file(opened.file);
    if (error != EIO) return error_text("close gave", error);
    return {};
  }));
}

// With a limit of three open files and one standard descriptor closed, the
// file opens on that descriptor and cannot be moved above the standard
// ones, which fcntl reports as EINVAL: there is no descriptor to spare, the
// program's "too many open files" (4).
TEST_F(PosixFileTest, NoDescriptorAboveTheStandardOnesIsTooManyOpenFiles) {
  for (const int closed : {STDIN_FILENO, STDERR_FILENO}) {
    SCOPED_TRACE(::testing::Message() << "descriptor " << closed << " closed");
    EXPECT_CHILD_REPORTS_NOTHING(in_child([closed]() -> std::string {
      const rlimit three{3, 3};
      if (::setrlimit(RLIMIT_NOFILE, &three) != 0) return "setrlimit failed";
      ::close(closed);
      const OpenedFile opened = create_file(kFileName, "");
      if (opened.file != kNoFile) return "the file was opened";
      if (file_failure_number(opened.error) != kFailureTooManyOpenFiles) {
        return error_text("failed with", opened.error);
      }
      return {};
    }));
  }
}

// free_space counts bytes: 32 MiB allocated to another file in the same
// folder take about that much of it (within 8 MiB, for what other
// processes write or remove meanwhile).
TEST_F(PosixFileTest, FreeSpaceIsInBytes) {
  constexpr std::int64_t kAllocated = std::int64_t{32} << 20;
  constexpr std::int64_t kMargin = std::int64_t{8} << 20;
  const OpenedFile opened = create_file(kFileName, "");
  ASSERT_NE(opened.file, kNoFile) << error_text("not created:", opened.error);
  const std::uint64_t before = free_space(opened.file);
  const int filler = ::open("filler", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(filler, 0);
  const int allocated = ::posix_fallocate(filler, 0, kAllocated);
  const std::uint64_t after = free_space(opened.file);
  ::close(filler);
  ::unlink("filler");
  close_file(opened.file);
  if (allocated != 0) {
    GTEST_SKIP() << "32 MiB could not be allocated here (" << std::strerror(allocated) << ")";
  }
  ASSERT_NE(before, kFreeSpaceUnknown);
  ASSERT_NE(after, kFreeSpaceUnknown);
  const std::int64_t taken = static_cast<std::int64_t>(before) - static_cast<std::int64_t>(after);
  EXPECT_NEAR(static_cast<double>(taken), static_cast<double>(kAllocated),
              static_cast<double>(kMargin));
}

}  // namespace
}  // namespace zenota::platform
