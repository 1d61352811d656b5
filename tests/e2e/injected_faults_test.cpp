// Faults put into the built program's own system calls by a tracer, as a
// failing disk, file system or kernel would make them: strace's fault
// injection at a chosen call, and gdb interrupting the program at a chosen
// row. Each is met as the program promises. Skipped, with the reason, where
// the tool is missing (strace and gdb are among the Makefile's test
// packages), cannot trace the program, or would see another program's calls
// (qemu, wine, node).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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

namespace fs = std::filesystem;
using table_layout::kBlockSize;
using table_layout::kFileName;
using testing_support::read_file;
using testing_support::ScratchDirectory;
using testing_support::write_file;

// The path of an executable `name` found on PATH, or empty.
std::string tool_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const fs::path candidate = fs::path(std::string(rest.substr(0, colon))) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
  }
  return {};
}

// Why the program's own calls cannot be traced here, or empty.
std::string why_not_traced() {
  if (program_under_node()) return "the web build runs inside node: its calls are node's";
  if (program_under_wine()) return "a tracer would see wine's calls, not the program's";
  if (program_under_qemu()) return "a tracer would see qemu's calls, not the program's";
  return {};
}

// The environment setting that keeps a sanitized build's leak check, which
// cannot run under a tracer, from failing the traced program at its end.
std::string no_leak_check() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (options != nullptr ? options : "") + ":detect_leaks=0";
}

// strace running the program with `args`, its own output thrown away, so
// that `inject` (strace's -e inject=...) is all it changes.
std::vector<std::string> under_strace(const std::string& inject,
                                      const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-qq",           "-o", "/dev/null",        "-E",
                                  no_leak_check(), "-e", "inject=" + inject, program_path()};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

// What is in the folder before the run.
enum class Before {
  nothing,
  earlier_table,  // the table of a 300-row run
  device,         // zenota.txt a link to /dev/null: the program writes block by block
};

// What zenota.txt must hold after the run.
enum class Leaves {
  the_table,        // the run's whole table
  the_earlier_one,  // the earlier table, untouched
  nothing,          // an empty file
  unchecked,        // a device: nothing to read back
};

// One fault of a system call at one call index (strace counts from 1), and
// what the program must make of it. A is the worked example, 145 rows.
TEST(InjectedFaults, EachIsMetAsTheProgramPromises) {
  const std::string reason = why_not_traced();
  if (!reason.empty()) GTEST_SKIP() << reason;
  const std::string strace = tool_path("strace");
  if (strace.empty()) GTEST_SKIP() << "no strace installed";
  const std::vector<std::string> a = words("20 2 2001 17 00 13.97 145");
  const TableRun table = run_in_fresh_directory(a);
  const TableRun earlier = run_in_fresh_directory(words("20 2 2001 17 00 13.97 300"));
  const TableRun version = run_in_fresh_directory({"--version"});
  ASSERT_TRUE(table.table && earlier.table);
  ASSERT_GT(earlier.table->size(), table.table->size());
  ASSERT_GT(version.process.output.size(), 10U);
  {
    const ScratchDirectory dir;
    const ProgramResult traced =
        run_program(under_strace("getpid:retval=1", {"--version"}),
                    RunOptions{.directory = dir.path(), .program = strace});
    if (traced.exit_status != 0 || traced.output != version.process.output) {
      GTEST_SKIP() << "strace cannot trace the program here (status " << traced.exit_status << ")";
    }
  }
  const struct {
    const char* what;
    const char* inject;
    std::vector<std::string> args;
    Before before;
    int exit_status;
    std::string output;
    Leaves leaves;
    ErrorOutput error_output = ErrorOutput::inherited;
    bool table_file_only = false;  // only the calls on zenota.txt are counted and changed
  } cases[] = {
      // The system's file access passes a failing close on (only the
      // close of zenota.txt: a dynamic loader's closes come first).
      {"close of zenota.txt fails with EIO", "close:error=EIO", a, Before::nothing, 162,
       "Runtime error 162 at 0007:0000.\r\n", Leaves::the_table, ErrorOutput::inherited, true},
      // The earlier table is neither emptied nor overwritten in part.
      {"ftruncate fails with EIO", "ftruncate:error=EIO", a, Before::earlier_table, 162,
       "Runtime error 162 at 0005:0000.\r\n", Leaves::the_earlier_one},
      // A write that takes nothing without an error is a full disk.
      {"every pwrite takes nothing", "pwrite64:retval=0", a, Before::nothing, 101,
       "Runtime error 101 at 0006:0001.\r\n", Leaves::nothing},
      {"the first pwrite takes nothing", "pwrite64:retval=0:when=1", a, Before::nothing, 0, "",
       Leaves::the_table},
      // An interrupted write is tried again.
      {"the first pwrite is interrupted", "pwrite64:error=EINTR:when=1", a, Before::nothing, 0, "",
       Leaves::the_table},
      {"a block's write to a device is interrupted", "write:error=EINTR:when=2", a, Before::device,
       0, "", Leaves::unchecked},
      // A short write to standard output goes on with the rest.
      {"the version screen's write takes 10 bytes",
       "write:retval=10:when=1",
       {"--version"},
       Before::nothing,
       0,
       version.process.output.substr(10),
       Leaves::unchecked},
      // A file system without flock: no wait, and so no notice.
      {"flock fails with ENOLCK", "flock:error=ENOLCK:when=1", a, Before::nothing, 0, "",
       Leaves::the_table, ErrorOutput::terminal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchDirectory dir;
    if (c.before == Before::earlier_table) write_file(dir / kFileName, *earlier.table);
    if (c.before == Before::device) fs::create_symlink("/dev/null", dir / kFileName);
    std::vector<std::string> traced = under_strace(c.inject, c.args);
    if (c.table_file_only) {
      const std::vector<std::string> path_filter = {"-P", (dir / kFileName).string()};
      traced.insert(traced.begin(), path_filter.begin(), path_filter.end());
    }
    const ProgramResult result = run_program(
        traced,
        RunOptions{.directory = dir.path(), .program = strace, .error_output = c.error_output});
    EXPECT_EQ(result.setup_error, "");
    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_EQ(result.output, c.output);
    if (c.error_output == ErrorOutput::terminal) {
      EXPECT_EQ(result.error_output, "") << "a notice of a wait";
    }
    const std::optional<std::string> left = read_file(dir / kFileName);
    switch (c.leaves) {
      case Leaves::the_table:
        EXPECT_TRUE(left == table.table) << "not the whole table";
        break;
      case Leaves::the_earlier_one:
        EXPECT_TRUE(left == earlier.table) << "not the earlier table";
        break;
      case Leaves::nothing:
        EXPECT_EQ(left, std::string());
        break;
      case Leaves::unchecked:
        break;
    }
  }
}

// Ctrl-C while the rows of a batch are formed in the file's buffer: the
// rows formed before are in the file, in whole blocks. gdb stops the
// program at the 99th row whose seconds the filter leaves to the chain
// (chain_seconds, many of them at longitude 400) and lets it go on with
// SIGINT: at least the 98 rows before it, 17 bytes or more each, have been
// formed, besides the header.
TEST(InjectedFaults, InterruptWhileRowsAreFormedKeepsTheRowsBefore) {
  const std::string reason = why_not_traced();
  if (!reason.empty()) GTEST_SKIP() << reason;
  const std::string gdb = tool_path("gdb");
  if (gdb.empty()) GTEST_SKIP() << "no gdb installed";
  const std::vector<std::string> args = words("20 2 2001 0 00 400 144");
  const TableRun complete = run_in_fresh_directory(args);
  ASSERT_TRUE(complete.table.has_value());
  std::vector<std::string> gdb_args = {"-nx",    "-batch",
                                       "-ex",    "set startup-with-shell off",
                                       "-ex",    "set environment " + no_leak_check(),
                                       "-ex",    "break chain_seconds",
                                       "-ex",    "ignore 1 98",
                                       "-ex",    "run",
                                       "-ex",    "signal SIGINT",
                                       "--args", program_path()};
  gdb_args.insert(gdb_args.end(), args.begin(), args.end());
  const ScratchDirectory dir;
  const ProgramResult result =
      run_program(gdb_args, RunOptions{.directory = dir.path(), .program = gdb});
  if (result.output.find("Breakpoint 1 at ") == std::string::npos) {
    GTEST_SKIP() << "gdb cannot stop the program at chain_seconds (no symbols?): "
                 << result.output.substr(0, 300);
  }
  ASSERT_NE(result.output.find("\nBreakpoint 1, "), std::string::npos)
      << "the program did not reach its 99th undecided row: " << result.output;
  EXPECT_NE(result.output.find("exited with code 0377"), std::string::npos)
      << "not ended by the interrupt: " << result.output;
  const std::optional<std::string> table = read_file(dir / kFileName);
  ASSERT_TRUE(table.has_value());
  const std::size_t header = first_lines(*complete.table, 4).size();
  constexpr std::size_t kRowsBefore = 98;
  constexpr std::size_t kShortestRow = 17;
  const std::size_t formed = (header + kRowsBefore * kShortestRow) / kBlockSize * kBlockSize;
  EXPECT_EQ(table->size() % kBlockSize, 0U) << "size " << table->size();
  EXPECT_GE(table->size(), formed) << "the blocks of rows formed before the interrupt are lost";
  EXPECT_LT(table->size(), complete.table->size());
  EXPECT_TRUE(*table == complete.table->substr(0, table->size())) << "not the table's start";
}

}  // namespace
}  // namespace zenota::e2e
