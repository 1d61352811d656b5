// Ctrl-C (SIGINT) of the built program: status 255 and no failure message;
// in the middle of a table the file keeps only the blocks written before,
// during the help screen "^C" and a line end are written first.

#include "run/interrupt.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "program_process.hpp"
#include "signal_moments.hpp"
#include "support/scratch_directory.hpp"
#include "table/table_layout.hpp"
#include "table/waiting_notice.hpp"
#include "table_text.hpp"

namespace zenota::e2e {

using testing_support::read_file;
using testing_support::ScratchDirectory;
namespace {

using table_layout::kBlockSize;
using table_layout::kFileName;

constexpr int kWaitMilliseconds = 30000;

// Reads from a non-blocking descriptor until at least `wanted` bytes have
// come in total or the writer has closed it. False on a timeout.
bool read_from(int fd, std::string& out, std::size_t wanted) {
  std::array<char, 4096> buffer;
  while (out.size() < wanted) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kWaitMilliseconds) <= 0) return false;
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n == 0) return true;  // the writer closed it
    if (n > 0) out.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return true;
}

// Waits until the process sleeps in a call that `wanted` takes. False on a
// timeout.
template <typename Wanted>
bool waits_in(pid_t pid, Wanted wanted) {
  for (int attempt = 0; attempt < kWaitMilliseconds; ++attempt) {
    const std::optional<SleepingCall> call = sleeping_call(pid);
    if (call && wanted(*call)) return true;
    ::usleep(1000);
  }
  return false;
}

// zenota.txt is a FIFO here: the program's writes wait for the test to read
// them, so the interrupt comes while the table is half written. The whole
// table (over a megabyte) cannot fit in the FIFO, so the program cannot have
// finished when it arrives.
TEST(Interrupt, MidTableEndsWith255AndWholeBlocks) {
  if (program_under_node()) GTEST_SKIP() << kNodeSignals;
  const std::vector<std::string> args = words("20 2 2001 17 00 13.97 65535");
  const TableRun complete = run_in_fresh_directory(args);
  ASSERT_TRUE(complete.table.has_value());

  const ScratchDirectory dir;
  ASSERT_EQ(::mkfifo((dir / kFileName).c_str(), 0600), 0);
  ProgramProcess program(args, {dir.path()});
  const int fifo = ::open((dir / kFileName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifo, 0);
  std::string received;
  ASSERT_TRUE(read_from(fifo, received, kBlockSize)) << "no table text came";
  ASSERT_EQ(::kill(program.pid(), SIGINT), 0);
  const bool closed = read_from(fifo, received, std::string::npos);
  ::close(fifo);
  const ProgramResult result = program.finish();

  EXPECT_TRUE(closed);
  EXPECT_EQ(result.setup_error, "");
  EXPECT_EQ(result.signal, 0) << "ended by the signal instead of its handler";
  EXPECT_EQ(result.exit_status, 255);
  EXPECT_EQ(result.output, "") << "no failure message";
  EXPECT_LT(received.size(), complete.table->size());
  EXPECT_EQ(received.size() % kBlockSize, 0U) << "size " << received.size();
  EXPECT_EQ(received, complete.table->substr(0, received.size()));
}

// A regular zenota.txt gets its blocks in large batches; an interrupt at any
// moment of the run still leaves exactly whole blocks of the table, those of
// a batch not yet written included. The moments are spread over a complete
// run as long as it takes on this machine now, so that the interrupt lands
// before the handler is installed, during the rows, and after the end, and
// they go on until a few have come in the middle of the table. Under wine an
// interrupt that comes before the handler is installed ends the process by
// the system's default, which wine gives status 0, before any zenota.txt is
// made.
TEST(Interrupt, RegularFileKeepsWholeBlocksWheneverItComes) {
  if (program_under_node()) GTEST_SKIP() << kNodeSignals;
  const std::vector<std::string> args = words("20 2 2001 17 00 13.97 65535");
  const TableRun complete = run_in_fresh_directory(args);
  ASSERT_TRUE(complete.table.has_value());
  SignalMoments moments(args);
  int mid_table = 0;
  while (mid_table < 5) {
    const std::optional<SignalMoments::Duration> moment = moments.next();
    if (!moment) break;
    SCOPED_TRACE(::testing::Message() << "interrupt after " << moment->count() << " us");
    const ScratchDirectory dir;
    ProgramProcess program(args, {dir.path()});
    ASSERT_GT(program.pid(), 0);
    std::this_thread::sleep_for(*moment);
    ::kill(program.pid(), SIGINT);
    const ProgramResult result = program.finish();
    ASSERT_EQ(result.setup_error, "");
    if (result.signal == SIGINT) continue;  // before the handler was installed
    const std::optional<std::string> table = read_file(dir / kFileName);
    if (program_under_wine() && result.exit_status == 0 && !table) continue;  // the same
    EXPECT_EQ(result.output, "") << "no failure message";
    if (result.exit_status == 0) {
      EXPECT_EQ(table, complete.table);
      continue;
    }
    ASSERT_EQ(result.exit_status, 255);
    // After the file is closed the whole table is in it, whenever the
    // interrupt comes before the process has ended (under wine that end
    // takes a while).
    if (table == complete.table) continue;
    if (!table) continue;  // before zenota.txt was created
    EXPECT_EQ(table->size() % kBlockSize, 0U) << "size " << table->size();
    EXPECT_EQ(*table, complete.table->substr(0, table->size()));
    if (!table->empty() && table->size() < complete.table->size()) ++mid_table;
  }
  EXPECT_GT(mid_table, 0) << "no interrupt came in the middle of the table in " << moments.given()
                          << " tries over a run of " << moments.run_length().count() << " us";
}

// SIGTERM (kill, timeout) and SIGHUP (the terminal closed) at moments spread
// over a run: the pending whole blocks go out as on Ctrl-C, and the process
// then ends by the signal itself, as scripts expect. Every file is a prefix
// of the table in whole blocks. A signal that lands during a batch's write
// leaves the file on a batch boundary; the moments go on until a few files
// have ended elsewhere, with pending blocks put out by the handler.
TEST(Interrupt, TerminationAndHangUpKeepWholeBlocksAndEndBySignal) {
  if (program_under_node()) GTEST_SKIP() << kNodeSignals;
  if (program_under_wine()) GTEST_SKIP() << "SIGTERM and SIGHUP are POSIX's";
  const std::vector<std::string> args = words("20 2 2001 17 00 13.97 65535");
  const TableRun complete = run_in_fresh_directory(args);
  ASSERT_TRUE(complete.table.has_value());
  constexpr std::size_t kBatch = 65536;
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
    SignalMoments moments(args);
    int mid_table = 0;
    int off_batch = 0;
    while (off_batch < 3) {
      const std::optional<SignalMoments::Duration> moment = moments.next();
      if (!moment) break;
      SCOPED_TRACE(::testing::Message() << "after " << moment->count() << " us");
      const ScratchDirectory dir;
      ProgramProcess program(args, {dir.path()});
      ASSERT_GT(program.pid(), 0);
      std::this_thread::sleep_for(*moment);
      ::kill(program.pid(), signal);
      const ProgramResult result = program.finish();
      ASSERT_EQ(result.setup_error, "");
      EXPECT_EQ(result.output, "");
      const std::optional<std::string> table = read_file(dir / kFileName);
      if (result.exit_status == 0) {
        EXPECT_EQ(table, complete.table);
        continue;
      }
      ASSERT_EQ(result.signal, signal) << "exit status " << result.exit_status;
      if (!table || table == complete.table) continue;
      EXPECT_EQ(table->size() % kBlockSize, 0U) << "size " << table->size();
      EXPECT_EQ(*table, complete.table->substr(0, table->size()));
      if (!table->empty()) ++mid_table;
      if (table->size() % kBatch != 0) ++off_batch;
    }
    const std::string tries =
        (::testing::Message() << " in " << moments.given() << " tries over a run of "
                              << moments.run_length().count() << " us")
            .GetString();
    EXPECT_GT(mid_table, 0) << "no signal came in the middle of the table" << tries;
    EXPECT_GT(off_batch, 0) << "every file ended on a batch: the pending blocks were lost" << tries;
  }
}

// A request that comes while another one's handler runs is held off, and
// the process ends as the first request ends it: SIGTERM or SIGHUP as the
// first batch is written, then SIGINT while their handler puts that batch
// out again, end it by their signal, not with the interrupt's 255; SIGINT
// first, then SIGTERM, with 255. The program is traced, so that the second
// comes inside the handler on any machine. The file keeps the first batch.
TEST(Interrupt, ARequestDuringAnothersHandlerIsHeldOff) {
  if (program_under_node()) GTEST_SKIP() << kNodeSignals;
  if (program_under_wine()) GTEST_SKIP() << "SIGTERM and SIGHUP are POSIX's";
  if (program_under_qemu()) {
    GTEST_SKIP() << "the program is traced, and under qemu the tracer would see qemu's calls";
  }
  const std::vector<std::string> args = words("20 2 2001 17 00 13.97 65535");
  const TableRun complete = run_in_fresh_directory(args);
  ASSERT_TRUE(complete.table.has_value());
  constexpr std::size_t kBatch = 65536;
  ASSERT_GT(complete.table->size(), kBatch);
  const struct {
    int first;
    int second;
    int exit_status;  // -1: ended by the first signal
  } cases[] = {
      {SIGTERM, SIGINT, -1},
      {SIGHUP, SIGINT, -1},
      {SIGINT, SIGTERM, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "signal " << c.first << ", then " << c.second);
    const ScratchDirectory dir;
    const ProgramResult result =
        run_program(args, RunOptions{.directory = dir.path(),
                                     .request_during_handler = RunOptions::RequestDuringRequest{
                                         .first = c.first, .second = c.second}});
    if (result.setup_error.starts_with("ptrace")) {
      GTEST_SKIP() << "cannot trace the program (" << result.setup_error << ")";
    }
    EXPECT_EQ(result.setup_error, "");
    EXPECT_EQ(result.signal, c.exit_status < 0 ? c.first : 0);
    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(read_file(dir / kFileName), complete.table->substr(0, kBatch));
  }
}

// Two runs with different tables started together in one folder: each takes
// the file in turn, so it always holds one whole table, never a mix.
TEST(TwoRuns, StartedTogetherLeaveOneWholeTable) {
  if (program_under_node()) GTEST_SKIP() << kNodeTwoRuns;
  const std::vector<std::string> first = words("20 2 2001 17 00 13.97 65535");
  const std::vector<std::string> second = words("1 1 2000 0 0 -70.5 60000");
  const TableRun first_alone = run_in_fresh_directory(first);
  const TableRun second_alone = run_in_fresh_directory(second);
  ASSERT_TRUE(first_alone.table && second_alone.table);
  const int pairs = program_under_wine() ? 5 : 40;
  for (int pair = 0; pair < pairs; ++pair) {
    SCOPED_TRACE(::testing::Message() << "pair " << pair);
    const ScratchDirectory dir;
    ProgramProcess one(first, {dir.path()});
    ProgramProcess other(second, {dir.path()});
    const ProgramResult one_result = one.finish();
    const ProgramResult other_result = other.finish();
    EXPECT_EQ(one_result.exit_status, 0);
    EXPECT_EQ(other_result.exit_status, 0);
    const std::optional<std::string> table = read_file(dir / kFileName);
    ASSERT_TRUE(table.has_value());
    EXPECT_TRUE(table == first_alone.table || table == second_alone.table)
        << "a table of " << table->size() << " bytes that is neither";
  }
}

// A run that finds another holding zenota.txt waits for it, however long:
// here the first is stopped (SIGSTOP) in the middle of its table, written to
// a FIFO, and the second writes only after the first has gone on and
// finished; the FIFO gets the two tables one after the other, each whole.
TEST(TwoRuns, SecondWaitsForAStoppedFirst) {
  if (program_under_node()) GTEST_SKIP() << kNodeTwoRuns;
  if (program_under_wine()) GTEST_SKIP() << "stopping a process is POSIX's";
  // Over a megabyte: the first cannot be done before the FIFO is read.
  const std::vector<std::string> args = words("20 2 2001 17 00 13.97 65535");
  const TableRun alone = run_in_fresh_directory(args);
  ASSERT_TRUE(alone.table.has_value());
  const ScratchDirectory dir;
  ASSERT_EQ(::mkfifo((dir / kFileName).c_str(), 0600), 0);
  ProgramProcess first(args, {dir.path()});
  const int fifo = ::open((dir / kFileName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifo, 0);
  std::string received;
  ASSERT_TRUE(read_from(fifo, received, kBlockSize));  // the first holds the file
  ASSERT_EQ(::kill(first.pid(), SIGSTOP), 0);
  ProgramProcess second(args, {dir.path()});
  ::usleep(200000);
  int status = 0;
  EXPECT_EQ(::waitpid(second.pid(), &status, WNOHANG), 0) << "the second did not wait";
  ASSERT_EQ(::kill(first.pid(), SIGCONT), 0);
  ASSERT_TRUE(read_from(fifo, received, std::string::npos));
  ::close(fifo);
  EXPECT_EQ(first.finish().exit_status, 0);
  EXPECT_EQ(second.finish().exit_status, 0);
  EXPECT_EQ(received.size(), 2 * alone.table->size());
  EXPECT_TRUE(received == *alone.table + *alone.table) << "not the two tables one after the other";
}

// Whether a process sleeps waiting for a lock: in flock, or in fcntl
// waiting for an open file's record lock or, in a build without those, a
// process's.
bool waits_for_a_lock(const SleepingCall& call) {
  if (call.number == SYS_flock) return true;
  if (call.number != SYS_fcntl) return false;
#if defined(F_OFD_SETLKW)
  if (call.args[1] == F_OFD_SETLKW) return true;
#endif
  return call.args[1] == F_SETLKW;
}

// A run that waits for another says so, once, on standard error when that
// is a terminal, and nothing anywhere else: not when standard error is a
// pipe, and not when it does not wait. The first run is stopped in the
// middle of its table (written to a FIFO), and the second is seen waiting
// for the lock before the first goes on.
TEST(TwoRuns, AWaitingRunSaysSoOnATerminal) {
  if (program_under_node()) GTEST_SKIP() << kNodeTwoRuns;
  if (program_under_wine()) {
    GTEST_SKIP() << "stopping a process is POSIX's, and under wine a terminal is behind wine's own "
                    "console";
  }
  if (!std::ifstream("/proc/self/syscall")) GTEST_SKIP() << "no /proc/<pid>/syscall to watch";
  const std::vector<std::string> args = words("20 2 2001 17 00 13.97 65535");
  const TableRun alone = run_in_fresh_directory(args);
  ASSERT_TRUE(alone.table.has_value());
  const struct {
    const char* what;
    ErrorOutput error_output;
    bool waits;
    std::string_view said;
  } cases[] = {
      {"waits, standard error a terminal", ErrorOutput::terminal, true, kWaitingNotice},
      {"waits, standard error a pipe", ErrorOutput::captured, true, ""},
      {"does not wait, standard error a terminal", ErrorOutput::terminal, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchDirectory dir;
    const RunOptions second_options{.directory = dir.path(), .error_output = c.error_output};
    if (!c.waits) {
      const ProgramResult result = run_program(args, second_options);
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(result.output, "");
      EXPECT_EQ(result.error_output, c.said);
      EXPECT_EQ(read_file(dir / kFileName), alone.table);
      continue;
    }
    ASSERT_EQ(::mkfifo((dir / kFileName).c_str(), 0600), 0);
    ProgramProcess first(args, {dir.path()});
    const int fifo = ::open((dir / kFileName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    std::string received;
    ASSERT_TRUE(read_from(fifo, received, kBlockSize));  // the first holds the file
    ASSERT_EQ(::kill(first.pid(), SIGSTOP), 0);
    ProgramProcess second(args, second_options);
    EXPECT_TRUE(waits_in(second.pid(), waits_for_a_lock))
        << "the second was not seen waiting for the lock";
    ASSERT_EQ(::kill(first.pid(), SIGCONT), 0);
    ASSERT_TRUE(read_from(fifo, received, std::string::npos));
    ::close(fifo);
    EXPECT_EQ(first.finish().exit_status, 0);
    const ProgramResult result = second.finish();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, "") << "nothing on standard output";
    EXPECT_EQ(result.error_output, c.said);
    EXPECT_TRUE(received == *alone.table + *alone.table)
        << "not the two tables one after the other";
  }
}

// Whether a system call waits for descriptors to be ready: poll or select,
// in whichever call the C library makes them (aarch64 has neither poll nor
// select: ppoll and pselect6).
bool is_wait_for_descriptors(long number) {
  constexpr long kWaits[] = {
#if defined(SYS_poll)
    SYS_poll,
#endif
#if defined(SYS_ppoll)
    SYS_ppoll,
#endif
#if defined(SYS_select)
    SYS_select,
#endif
#if defined(SYS_pselect6)
    SYS_pselect6,
#endif
    -1,  // no call's number
  };
  return number >= 0 && std::find(std::begin(kWaits), std::end(kWaits), number) != std::end(kWaits);
}

// Waits until the process sleeps in write(2) on its standard output.
bool blocked_writing_output(pid_t pid) {
  return waits_in(pid, [](const SleepingCall& call) {
    return call.number == SYS_write && call.args[0] == STDOUT_FILENO;
  });
}

// Standard output is a full pipe that nobody reads, so the help or version
// screen's write waits, and so would the interrupt's echo of "^C" (as with
// `{ head -c 65536 /dev/zero; exec zenota '?'; } >fifo`, the fifo's reader
// stopped): the interrupt ends the process all the same, within its bound,
// with its status, and nothing more reaches the pipe. A SIGTERM or SIGHUP
// that comes while the echo waits is held off by the interrupt's handler:
// it neither ends the process first nor keeps it alive, which ends as the
// interrupt ends it. A process that does not end is killed after the
// test's own bound, far beyond the program's.
TEST(Interrupt, EndsWhileTheScreenCannotBeWritten) {
  if (program_under_node()) GTEST_SKIP() << kNodeSignals;
  if (program_under_wine()) {
    GTEST_SKIP() << "under wine the Windows program's bound is tested "
                    "(InterruptUnderWine.EndsWhileTheHelpScreenCannotBeWritten)";
  }
  if (!std::ifstream("/proc/self/syscall")) GTEST_SKIP() << "no /proc/<pid>/syscall to watch";
  constexpr int kTestBoundSeconds = 20;
  for (const char* screen : {"?", "--version"}) {
    for (const int second : {0, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(::testing::Message() << screen << ", then signal " << second);
      const ScratchDirectory dir;
      ProgramProcess program({screen},
                             RunOptions{.directory = dir.path(), .output = Output::full_pipe});
      ASSERT_GT(program.pid(), 0);
      ASSERT_TRUE(blocked_writing_output(program.pid())) << "the screen's write did not wait";
      ASSERT_EQ(::kill(program.pid(), SIGINT), 0);
      if (second != 0) {
        // The handler waits: for the pipe to take the echo (poll, or
        // select in a build that waits so), or in the echo's write itself.
        ASSERT_TRUE(waits_in(program.pid(), [](const SleepingCall& call) {
          return is_wait_for_descriptors(call.number) ||
                 (call.number == SYS_write && call.args[0] == STDOUT_FILENO &&
                  call.args[2] == kInterruptEcho.size());
        })) << "the interrupt's handler was not seen waiting";
        ASSERT_EQ(::kill(program.pid(), second), 0);
      }
      ASSERT_TRUE(ends_within(program.pid(), kTestBoundSeconds))
          << "the process did not end within " << kTestBoundSeconds << " s";
      const ProgramResult result = program.finish();
      EXPECT_EQ(result.setup_error, "");
      EXPECT_EQ(result.signal, 0) << "ended by a signal";
      EXPECT_EQ(result.exit_status, 255);
      EXPECT_EQ(result.output.find_first_not_of(kPipeFill), std::string::npos)
          << "written after the fill: "
          << result.output.substr(result.output.find_first_not_of(kPipeFill));
      EXPECT_FALSE(std::filesystem::exists(dir / kFileName));
    }
  }
}

// The echo of "^C" waits for a full pipe up to its bound of a second: a
// pipe that its reader drains from 0.3 s after the interrupt on still gets
// the echo and a line end. A try whose draining starts later than 0.6 s
// after the interrupt (a busy machine) shows nothing and is made again.
TEST(Interrupt, EchoWaitsForTheOutputUpToItsBound) {
  if (program_under_node()) GTEST_SKIP() << kNodeSignals;
  if (program_under_wine()) {
    GTEST_SKIP() << "under wine the Windows program's bound is tested "
                    "(InterruptUnderWine.EndsWhileTheHelpScreenCannotBeWritten)";
  }
  if (!std::ifstream("/proc/self/syscall")) GTEST_SKIP() << "no /proc/<pid>/syscall to watch";
  using Clock = std::chrono::steady_clock;
  constexpr auto kDrainAfter = std::chrono::milliseconds(300);
  constexpr auto kLatestDrain = std::chrono::milliseconds(600);
  int shown = 0;
  for (int attempt = 0; attempt < 10 && shown == 0; ++attempt) {
    SCOPED_TRACE(::testing::Message() << "try " << attempt);
    const ScratchDirectory dir;
    ProgramProcess program({"?"}, RunOptions{.directory = dir.path(), .output = Output::full_pipe});
    ASSERT_GT(program.pid(), 0);
    ASSERT_TRUE(blocked_writing_output(program.pid())) << "the screen's write did not wait";
    const Clock::time_point interrupted = Clock::now();
    ASSERT_EQ(::kill(program.pid(), SIGINT), 0);
    std::this_thread::sleep_for(kDrainAfter);
    const bool ended_early = has_ended(program.pid());
    const bool in_time = Clock::now() - interrupted < kLatestDrain;
    const ProgramResult result = program.finish();  // drains the pipe
    if (!in_time) continue;
    ++shown;
    EXPECT_FALSE(ended_early) << "the echo did not wait " << kDrainAfter.count() << " ms";
    EXPECT_EQ(result.exit_status, 255);
    const std::size_t fill =
        std::min(result.output.find_first_not_of(kPipeFill), result.output.size());
    EXPECT_EQ(result.output.substr(fill), std::string(kInterruptEcho) + "\r\n")
        << "not the fill and then the echo";
  }
  EXPECT_GT(shown, 0) << "no try drained the pipe within " << kLatestDrain.count()
                      << " ms of the interrupt";
}

// How the wait of the interrupt's handler for standard output is made to
// fail in EndsWhenTheWaitFails.
struct FailingWait {
  const char* what;
  int seccomp_error;   // poll and select, in all their calls, fail with it from exec on; 0: not
  bool no_open_files;  // RLIMIT_NOFILE 0 once the screen's write waits
};

// The help or version screen's write waits on a full pipe, as in
// EndsWhileTheScreenCannotBeWritten, and the wait for the pipe to take the
// echo of "^C" fails instead of timing out: the handler must not go on into
// a write that would wait for ever with the other requests held off. SIGINT
// alone, and SIGINT with SIGTERM after it, end the process with 255.
void expect_ends_when_the_wait_fails(const FailingWait& failing) {
  constexpr int kTestBoundSeconds = 20;
  for (const char* screen : {"?", "--version"}) {
    for (const int second : {0, SIGTERM}) {
      SCOPED_TRACE(::testing::Message()
                   << failing.what << ", " << screen << ", then signal " << second);
      const ScratchDirectory dir;
      ProgramProcess program({screen}, RunOptions{.directory = dir.path(),
                                                  .output = Output::full_pipe,
                                                  .failing_wait_error = failing.seccomp_error});
      ASSERT_GT(program.pid(), 0);
      ASSERT_TRUE(blocked_writing_output(program.pid())) << "the screen's write did not wait";
#if defined(ZENOTA_LINUX_TESTS)
      if (failing.no_open_files) {
        // poll then fails with EINVAL: one descriptor is more than the limit.
        const rlimit none{0, 0};
        ASSERT_EQ(::prlimit(program.pid(), RLIMIT_NOFILE, &none, nullptr), 0);
      }
#endif
      ASSERT_EQ(::kill(program.pid(), SIGINT), 0);
      if (second != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(program.pid(), second);  // an ended process is left to reap: it still takes it
      }
      ASSERT_TRUE(ends_within(program.pid(), kTestBoundSeconds))
          << "the process did not end within " << kTestBoundSeconds << " s";
      const ProgramResult result = program.finish();
      EXPECT_EQ(result.setup_error, "");
      EXPECT_EQ(result.signal, 0) << "ended by a signal";
      EXPECT_EQ(result.exit_status, 255);
      EXPECT_EQ(result.output.find_first_not_of(kPipeFill), std::string::npos)
          << "written after the fill: "
          << result.output.substr(result.output.find_first_not_of(kPipeFill));
    }
  }
}

TEST(Interrupt, EndsWhenTheOpenFileLimitFailsTheWait) {
  if (program_under_node()) GTEST_SKIP() << kNodeSignals;
#if !defined(ZENOTA_LINUX_TESTS)
  GTEST_SKIP() << "another process's limit of open files is lowered by Linux's prlimit";
#endif
  if (program_under_wine()) {
    GTEST_SKIP() << "the Windows program's bound waits on no poll "
                    "(InterruptUnderWine.EndsWhileTheHelpScreenCannotBeWritten)";
  }
  if (!std::ifstream("/proc/self/syscall")) GTEST_SKIP() << "no /proc/<pid>/syscall to watch";
  expect_ends_when_the_wait_fails({"open-file limit 0", 0, true});
}

TEST(Interrupt, EndsWhenTheWaitFails) {
  if (program_under_node()) GTEST_SKIP() << kNodeSignals;
  if (program_under_wine()) {
    GTEST_SKIP() << "the Windows program's bound waits on no poll "
                    "(InterruptUnderWine.EndsWhileTheHelpScreenCannotBeWritten)";
  }
  if (program_under_qemu()) GTEST_SKIP() << "qemu-user runs no seccomp filter of the program's";
  if (!std::ifstream("/proc/self/syscall")) GTEST_SKIP() << "no /proc/<pid>/syscall to watch";
  {
    const ScratchDirectory dir;
    const ProgramResult probe =
        run_program({"--version"}, RunOptions{.directory = dir.path(), .failing_wait_error = EIO});
    if (!probe.setup_error.empty()) {
      GTEST_SKIP() << "poll cannot be made to fail here (" << probe.setup_error << ")";
    }
  }
  for (const FailingWait& failing : {FailingWait{"poll fails with ENOMEM", ENOMEM, false},
                                     FailingWait{"poll fails with EINVAL", EINVAL, false},
                                     FailingWait{"poll fails with EFAULT", EFAULT, false},
                                     FailingWait{"poll fails with EAGAIN", EAGAIN, false}}) {
    expect_ends_when_the_wait_fails(failing);
  }
}

// The terminal's output is stopped (Ctrl-S), so the help screen's write
// waits; the interrupt comes while it waits, and its echo is written once the
// output goes on (Ctrl-Q). Nothing of the help screen is on it. SIGTERM and
// SIGHUP there echo nothing and end the process by their signal.
TEST(Interrupt, DuringTheHelpScreenEchoesCaretC) {
  if (program_under_node()) GTEST_SKIP() << kNodeSignals;
  if (program_under_wine()) {
    GTEST_SKIP() << "under wine a terminal is behind wine's own console, which does not hold the "
                    "program's write when the terminal's output is stopped";
  }
  if (!std::ifstream("/proc/self/syscall")) GTEST_SKIP() << "no /proc/<pid>/syscall to watch";
  const struct {
    int signal;
    int exit_status;  // -1: ended by the signal
    const char* output;
  } cases[] = {
      {SIGINT, 255, "^C\r\n"},
      {SIGTERM, -1, ""},
      {SIGHUP, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "signal " << c.signal);
    const ScratchDirectory dir;
    ProgramProcess program({"?"},
                           RunOptions{.directory = dir.path(), .output = Output::stopped_terminal});
    ASSERT_GT(program.pid(), 0) << "the stopped terminal could not be set up";
    ASSERT_TRUE(blocked_writing_output(program.pid()));
    ASSERT_EQ(::kill(program.pid(), c.signal), 0);
    program.resume_terminal();
    const ProgramResult result = program.finish();
    EXPECT_EQ(result.setup_error, "");
    EXPECT_EQ(result.signal, c.exit_status < 0 ? c.signal : 0);
    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_EQ(result.output, c.output);
  }
}

}  // namespace
}  // namespace zenota::e2e
