// Ctrl-C of zenota.exe under wine (SIGINT, which wine hands to the
// program's console control handler on a thread of its own) while the
// program's own write cannot finish.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "program_process.hpp"
#include "support/scratch_directory.hpp"
#include "table/table_layout.hpp"

namespace zenota::e2e {

using testing_support::ScratchDirectory;
namespace {

namespace fs = std::filesystem;

// The thread of `pid` that sleeps in write(2), or nullopt. Wine's own
// threads write only briefly; one seen in write twice, a tenth of a second
// apart, waits.
std::optional<std::string> thread_in_write(pid_t pid) {
  const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
  std::error_code error;
  for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "syscall");
    long number = -1;
    if (in >> number && number == SYS_write) return task.path().filename().string();
  }
  return std::nullopt;
}

bool waits_in_write(pid_t pid) {
  for (int attempt = 0; attempt < 300; ++attempt) {
    if (const std::optional<std::string> first = thread_in_write(pid)) {
      ::usleep(100000);
      if (thread_in_write(pid) == first) return true;
    }
    ::usleep(100000);
  }
  return false;
}

// True once the process has ended, within `seconds`; it is left to reap.
bool ends_within(pid_t pid, int seconds) {
  for (int tick = 0; tick < seconds * 10; ++tick) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      return true;
    }
    ::usleep(100000);
  }
  return false;
}

// Standard output is a full pipe that nobody reads, so the help screen's
// write waits, and so would the handler's echo of "^C" on the same handle:
// the handler ends the process all the same, within its bound (a second),
// with the interrupt's status. Nothing more reaches the pipe.
TEST(InterruptUnderWine, EndsWhileTheHelpScreenCannotBeWritten) {
  if (!std::ifstream("/proc/self/syscall")) {
    GTEST_SKIP() << "no /proc/<pid>/task/<tid>/syscall to watch";
  }
  const ScratchDirectory dir;
  ProgramProcess program({"?"}, RunOptions{.directory = dir.path(), .output = Output::full_pipe});
  ASSERT_GT(program.pid(), 0);
  ASSERT_TRUE(waits_in_write(program.pid())) << "the help screen's write did not wait";
  ASSERT_EQ(::kill(program.pid(), SIGINT), 0);
  ASSERT_TRUE(ends_within(program.pid(), 20)) << "the interrupt did not end the program";
  const ProgramResult result = program.finish();
  EXPECT_EQ(result.setup_error, "");
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, 255);
  EXPECT_EQ(result.output.find_first_not_of(kPipeFill), std::string::npos)
      << "written after the fill: "
      << result.output.substr(result.output.find_first_not_of(kPipeFill));
  EXPECT_FALSE(fs::exists(dir / table_layout::kFileName));
}

}  // namespace
}  // namespace zenota::e2e
