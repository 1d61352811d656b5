// The block file, its file read back whole and watched on disk while it
// is written: the text of a table's header and rows, put in as the run puts
// it.

#include "table/block_file.hpp"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/stat.h>
#endif
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/run_failure.hpp"
#include "common/title.hpp"
#include "run/interrupt.hpp"
#include "support/death_test_output.hpp"
#include "support/faulty_file_access.hpp"
#include "support/run_parameters.hpp"
#include "support/scratch_current_directory.hpp"
#include "support/user_interrupt.hpp"
#include "table/table_header.hpp"
#include "table/table_layout.hpp"

namespace zenota {
namespace {

using testing_support::Faults;
using testing_support::FaultyFileAccess;
using testing_support::worked_example;

namespace fs = std::filesystem;
using table_layout::kBlockSize;
using table_layout::kFileName;

// Each test runs in a fresh current directory.
class BlockFileTest : public testing_support::ScratchCurrentDirectory {
 protected:
  static std::string file_text() {
    std::ifstream in(kFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::uintmax_t size_on_disk() { return fs::file_size(kFileName); }
};

// The header and then `rows` rows of 17, 18 and 19 bytes by turns, so that
// block and batch boundaries fall at many offsets within a row.
const std::string_view kRowTexts[] = {
    "17: 0   3:58:40\r\n",
    " 9:50  12: 7: 9\r\n",
    "100: 5   0: 0: 0\r\n",
};

// The text of the header and `rows` rows, as the writer should produce it.
std::string table_text(int rows) {
  std::string text = std::string(kTitleLine) +
                     "\r\n"
                     "Datum: 20.2.2001, Zemepisna delka=13.97\r\n"
                     "\r\n"
                     "  UT   Mistni hvezdny cas\r\n";
  for (int row = 0; row < rows; ++row) text += kRowTexts[row % 3];
  return text;
}

void write_table(BlockFile& table, int rows) {
  table.put(table_header(worked_example()));
  for (int row = 0; row < rows; ++row) table.put(kRowTexts[row % 3]);
}

// How a run ends early: through the failure funnel, or by the interrupt.
enum class EarlyEnd { failure, interrupt };

// In a child process: a table of `rows` rows, then the early end; with
// as_pipe, to a file the writer takes for a pipe.
[[noreturn]] void write_then_end(int rows, EarlyEnd end, bool as_pipe) {
  testing_support::default_interrupt_action();
  install_early_end_handler();
  FaultyFileAccess files(Faults{.as_pipe = as_pipe});
  BlockFile table(kFileName, files);
  table.open();
  write_table(table, rows);
  if (end == EarlyEnd::interrupt) testing_support::deliver_interrupt();
  report_run_failure(kFailureRange, {FailureArea::clock_step, 1});
}

// Whatever the rows produced, an early end leaves exactly the whole 128-byte
// blocks of it in the file: none of a block still being filled, and all of
// those that a batch not yet written holds. A pipe's reader has every whole
// block too, each written as it filled.
TEST_F(BlockFileTest, EarlyEndLeavesExactlyTheWholeBlocks) {
  const std::size_t batch = BlockFile::kBatchBlocks * kBlockSize;
  for (const bool as_pipe : {false, true}) {
    for (const EarlyEnd end : {EarlyEnd::failure, EarlyEnd::interrupt}) {
      for (const int rows : {0, 1, 5, 6, 7, 100, 3772, 3773, 3774, 3775, 9000}) {
        const std::string text = table_text(rows);
        SCOPED_TRACE(::testing::Message() << rows << " rows, " << text.size() << " bytes, "
                                          << (end == EarlyEnd::failure ? "failure" : "interrupt")
                                          << (as_pipe ? ", to a pipe" : ""));
        if (end == EarlyEnd::failure) {
          EXPECT_EXIT(write_then_end(rows, end, as_pipe), ::testing::ExitedWithCode(kFailureRange),
                      "");
        } else {
          EXPECT_EXIT(write_then_end(rows, end, as_pipe),
                      ::testing::ExitedWithCode(kInterruptedStatus), "");
        }
        EXPECT_EQ(file_text(), text.substr(0, text.size() / kBlockSize * kBlockSize));
      }
    }
  }
  // The row counts above include those whose text ends just before, on and
  // just after a batch boundary.
  EXPECT_LT(table_text(3773).size(), batch);
  EXPECT_GE(table_text(3774).size(), batch);
}

// A regular file gets its text in batches of whole blocks, and the rest at
// close: nothing of a batch until it is full.
TEST_F(BlockFileTest, RegularFileGetsWholeBatchesUntilClosed) {
  const std::size_t batch = BlockFile::kBatchBlocks * kBlockSize;
  BlockFile table(kFileName, system_file_access());
  table.open();
  write_table(table, 0);
  std::string expected = table_text(0);
  EXPECT_EQ(size_on_disk(), 0U);
  std::size_t row = 0;
  while (expected.size() < 2 * batch + 1000) {
    const std::string_view text = kRowTexts[row++ % 3];
    table.put(text);
    expected += text;
    ASSERT_EQ(size_on_disk(), expected.size() / batch * batch) << "after " << expected.size();
  }
  table.close();
  EXPECT_EQ(file_text(), expected);
}

TEST_F(BlockFileTest, ExistingFileIsTruncated) {
  {
    std::ofstream old(kFileName, std::ios::binary);
    old << std::string(5000, 'x');
  }
  BlockFile table(kFileName, system_file_access());
  table.open();
  table.put(kRowTexts[0]);
  table.close();
  EXPECT_EQ(file_text(), "17: 0   3:58:40\r\n");
}

// ---- Through a file access with faults ------------------------------------

constexpr std::size_t kBatch = BlockFile::kBatchBlocks * kBlockSize;

// The texts of a table that is exactly `size` bytes, the header included
// (at least the header and one row): 17-byte rows, then one of the length
// that the rest needs, each put in by itself.
struct SizedTable {
  std::vector<std::string> rows;
  std::string text;
};

SizedTable table_of_size(std::size_t size) {
  SizedTable table{{}, table_text(0)};
  const auto add = [&table](std::string row) {
    table.text += row;
    table.rows.push_back(std::move(row));
  };
  constexpr std::size_t kRow = 17;  // "17: 0   3:58:40" CR LF
  while (size - table.text.size() >= 2 * kRow) add(std::string(kRowTexts[0]));
  // The last row, 17 to 33 bytes.
  add(std::string(size - table.text.size() - 2, '7') + "\r\n");
  return table;
}

void write_sized(BlockFile& table, const SizedTable& sized) {
  table.put(table_header(worked_example()));
  for (const std::string& row : sized.rows) table.put(row);
}

// A table of `size` bytes reaches the file whole through a normal close:
// its last byte, the last block and the last batch included, also when the
// disk takes every write a few bytes at a time and signals interrupt some.
TEST_F(BlockFileTest, EveryByteReachesTheFileAtClose) {
  const struct {
    const char* what;
    bool as_pipe;
    std::size_t size;
  } cases[] = {
      {"a batch less one byte", false, kBatch - 1},
      {"a batch", false, kBatch},
      {"a batch and one byte", false, kBatch + 1},
      {"two batches and one byte", false, 2 * kBatch + 1},
      {"to a pipe: ten blocks less one byte", true, 10 * kBlockSize - 1},
      {"to a pipe: ten blocks", true, 10 * kBlockSize},
      {"to a pipe: ten blocks and one byte", true, 10 * kBlockSize + 1},
  };
  // How the disk meets the writes: plainly; a few bytes at a time, some
  // interrupted; with too little free space told for a batch, so that
  // every block goes out by itself, the last one shorter.
  enum class Disk { plain, short_and_interrupted, little_room_told };
  for (const auto& c : cases) {
    for (const Disk disk : {Disk::plain, Disk::short_and_interrupted, Disk::little_room_told}) {
      const bool faults = disk == Disk::short_and_interrupted;
      SCOPED_TRACE(::testing::Message()
                   << c.what << (faults ? ", writes short and interrupted" : "")
                   << (disk == Disk::little_room_told ? ", little room told" : ""));
      const SizedTable sized = table_of_size(c.size);
      ASSERT_EQ(sized.text.size(), c.size);
      std::optional<std::uint64_t> space;
      if (disk == Disk::little_room_told) space = c.size + 1000;
      FaultyFileAccess files(Faults{.space = space,
                                    .reports_space = disk == Disk::little_room_told,
                                    .most_per_write = faults ? 1000U : 0U,
                                    .interrupt_every = faults ? 3 : 0,
                                    .as_pipe = c.as_pipe});
      BlockFile table(kFileName, files);
      table.open();
      write_sized(table, sized);
      table.close();
      EXPECT_EQ(file_text(), sized.text);
    }
  }
}

// One writer opened twice, as two runs in one process: the second table
// starts at the beginning of the file, with an empty buffer, whatever the
// first left.
TEST_F(BlockFileTest, EachOpenStartsAFreshTable) {
  FaultyFileAccess files(Faults{});
  BlockFile table(kFileName, files);
  table.open();
  write_table(table, 5000);
  table.close();
  table.open();
  write_table(table, 10);
  table.close();
  EXPECT_EQ(file_text(), table_text(10));
}

// In a child process: the table of `rows` rows through `faults`, then the
// early end, as write_then_end does.
[[noreturn]] void write_through_then_end(const Faults& faults, int rows, EarlyEnd end) {
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  testing_support::default_interrupt_action();
  install_early_end_handler();
  FaultyFileAccess files(faults);
  BlockFile table(kFileName, files);
  table.open();
  write_table(table, rows);
  if (end == EarlyEnd::interrupt) testing_support::deliver_interrupt();
  table.close();
  report_run_failure(kFailureRange, {FailureArea::clock_step, 1});
}

// The pattern of the failure message of a write failing at `block`, as a
// death test reads it back.
std::string write_failure_pattern(int number, int block) {
  const FailureMessage message(number,
                               {FailureArea::table_write, static_cast<std::uint16_t>(block)});
  const std::string_view text = message.text();
  // Appended to "^", not "^" + std::string(...): g++ 12 at -O3 warns of an
  // overlap there (-Wrestrict, GCC bug 105329).
  std::string pattern = "^";
  pattern.append(text.substr(0, text.find('.'))).append("\\." ZENOTA_CAPTURED_LINE_END "$");
  return pattern;
}

// A disk that runs out of space leaves what a writer of single blocks would
// have left, and the failure names the block that one would have failed at:
// whether the disk refuses a batch that does not fit whole (ext4) or takes
// it in part (tmpfs, a file-size limit), whether the failure comes while the
// rows are written, at close, or when an early end puts out the pending
// blocks. So does any other error of a batch's write (a device that fails
// from one byte on): the blocks before the failing one are kept, and the
// failure is that block's.
TEST_F(BlockFileTest, FullDiskLeavesTheBlocksOfABlockAtATimeWriter) {
  using Refusal = Faults::Refusal;
  const int rows = 9000;  // 151 KiB: two whole batches and a part
  const std::string text = table_text(rows);
  const struct {
    std::uint64_t space;
    Refusal refusal;
    platform::NativeError error;
    std::size_t kept;  // what the file keeps
    int block;         // where the failure is
    // An attempt takes at most this much (0: all), so that a refused write
    // can stop within a block.
    std::size_t most_per_write = 0;
    // The disk tells its free space: a batch that might not fit goes out
    // block by block from its start, so that no write is refused but a
    // block's. Otherwise its figure is the system's, far more than `space`,
    // as under a quota.
    bool reports_space = false;
    // What a write it refuses uses up all the same: 1 KiB, as ext4 with
    // 1 KiB blocks.
    std::uint64_t lost_on_refusal = 0;
  } cases[] = {
      {0, Refusal::whole, testing_support::kNoSpace, 0, 1},
      {100, Refusal::whole, testing_support::kNoSpace, 0, 1},
      {100, Refusal::in_part, testing_support::kNoSpace, 100, 1},
      {128, Refusal::whole, testing_support::kNoSpace, 128, 2},
      {28'700, Refusal::whole, testing_support::kNoSpace, 28'672, 225},
      {28'700, Refusal::in_part, testing_support::kTooLarge, 28'700, 225},
      {kBatch, Refusal::whole, testing_support::kNoSpace, kBatch, 513},
      {kBatch + 200, Refusal::whole, testing_support::kTooLarge, kBatch + 128, 514},
      {2 * kBatch + 1000, Refusal::whole, testing_support::kNoSpace, 2 * kBatch + 896, 1032},
      {2 * kBatch + 1000, Refusal::in_part, testing_support::kNoSpace, 2 * kBatch + 1000, 1032},
      // Short writes stop in the middle of a block: the rest of that block
      // goes out first, then whole blocks.
      {1050, Refusal::whole, testing_support::kNoSpace, 1024, 9, 100},
      {kBatch + 1050, Refusal::whole, testing_support::kNoSpace, kBatch + 1024, 521, 1000},
      {28'700, Refusal::whole, testing_support::kNoSpace, 28'672, 225, 0, true, 1024},
      {kBatch + 200, Refusal::whole, testing_support::kNoSpace, kBatch + 128, 514, 0, true, 1024},
      {2 * kBatch + 1000, Refusal::whole, testing_support::kNoSpace, 2 * kBatch + 896, 1032, 0,
       true, 1024},
      {2 * kBatch + 1050, Refusal::whole, testing_support::kNoSpace, 2 * kBatch + 1024, 1033, 100,
       true, 1024},
      // Under a quota that the free space does not tell, the refused batch
      // goes out again block by block, after a flush that gives back what
      // the refusal held.
      {kBatch + 5000, Refusal::whole, testing_support::kNoSpace, kBatch + 4992, 552, 0, false,
       1024},
      {2 * kBatch + 3000, Refusal::whole, testing_support::kNoSpace, 2 * kBatch + 2944, 1048, 0,
       false, 1024},
      {2 * kBatch + 3000, Refusal::whole, testing_support::kNoSpace, 2 * kBatch + 2944, 1048, 0,
       false, 0},
      // A device that fails from a byte on, in the first batch, in a later
      // one, in the last part written at close, and within a block of a
      // short write.
      {100, Refusal::whole, testing_support::kDeviceFailure, 0, 1},
      {28'700, Refusal::whole, testing_support::kDeviceFailure, 28'672, 225},
      {28'700, Refusal::in_part, testing_support::kDeviceFailure, 28'700, 225},
      {kBatch + 200, Refusal::whole, testing_support::kDeviceFailure, kBatch + 128, 514},
      {2 * kBatch + 1000, Refusal::whole, testing_support::kDeviceFailure, 2 * kBatch + 896, 1032},
      {kBatch + 1050, Refusal::whole, testing_support::kDeviceFailure, kBatch + 1024, 521, 1000},
  };
  for (const auto& c : cases) {
    for (const EarlyEnd end : {EarlyEnd::failure, EarlyEnd::interrupt}) {
      SCOPED_TRACE(::testing::Message()
                   << "space " << c.space << (c.refusal == Refusal::whole ? ", refused whole" : "")
                   << ", error " << c.error << ", at most " << c.most_per_write << " a write"
                   << (c.reports_space ? ", free space told" : "") << ", " << c.lost_on_refusal
                   << " lost on a refusal" << (end == EarlyEnd::interrupt ? ", interrupt" : ""));
      const int number = platform::file_failure_number(c.error);
      EXPECT_EXIT(write_through_then_end(Faults{.space = c.space,
                                                .refusal = c.refusal,
                                                .error = c.error,
                                                .reports_space = c.reports_space,
                                                .lost_on_refusal = c.lost_on_refusal,
                                                .most_per_write = c.most_per_write},
                                         rows, end),
                  ::testing::ExitedWithCode(number), write_failure_pattern(number, c.block));
      EXPECT_EQ(file_text(), text.substr(0, c.kept));
    }
  }
}

// A disk that needs 8 KiB beyond a write's own bytes, which its free space
// does not tell, and loses 1 KiB for good to each write it refuses: the
// batches that the free-space check sends whole, with their room to spare,
// are all taken, and the blocks after them are refused where a writer of
// single blocks is refused. At 133,000 bytes a second batch sent whole
// because it fits the free space (67,464 bytes) would be refused, at
// 137,000 one sent with 4 KiB to spare (71,464 bytes free).
TEST_F(BlockFileTest, BatchesSentWholeKeepRoomToSpare) {
  constexpr std::uint64_t kReserve = 8192;
  const int rows = 9000;  // 151 KiB: two whole batches and a part
  const std::string text = table_text(rows);
  for (const std::uint64_t space : {133'000U, 137'000U}) {
    SCOPED_TRACE(::testing::Message() << "space " << space);
    const std::size_t kept = (space - kReserve) / kBlockSize * kBlockSize;
    const int number = platform::file_failure_number(testing_support::kNoSpace);
    EXPECT_EXIT(write_through_then_end(Faults{.space = space,
                                              .reports_space = true,
                                              .lost_on_refusal = 1024,
                                              .flush_gives_back = false,
                                              .reserve = kReserve},
                                       rows, EarlyEnd::failure),
                ::testing::ExitedWithCode(number),
                write_failure_pattern(number, static_cast<int>(kept / kBlockSize + 1)));
    EXPECT_EQ(file_text(), text.substr(0, kept));
  }
}

// The pending blocks that an interrupt puts out meet a full disk: that
// failure is reported, not the interrupt's silent 255.
TEST_F(BlockFileTest, InterruptMeetingAFullDiskReportsIt) {
  const int rows = 100;  // 1.9 KB: all of it pending
  EXPECT_EXIT(write_through_then_end(Faults{.space = 300}, rows, EarlyEnd::interrupt),
              ::testing::ExitedWithCode(kFailureDiskFull),
              "^Runtime error 101 at 0006:0003\\." ZENOTA_CAPTURED_LINE_END "$");
  EXPECT_EQ(file_text(), table_text(rows).substr(0, 2 * kBlockSize));
}

// A close that reports an error (a write the system deferred, a quota over
// NFS) fails the run at the close, the table complete.
TEST_F(BlockFileTest, FailedCloseIsReported) {
  const int number = platform::file_failure_number(testing_support::kDeviceFailure);
  EXPECT_EXIT(
      {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        FaultyFileAccess files(Faults{.close_error = testing_support::kDeviceFailure});
        BlockFile table(kFileName, files);
        table.open();
        write_table(table, 10);
        table.close();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(number),
      "^Runtime error " + std::to_string(number) + " at 0007:0000\\." ZENOTA_CAPTURED_LINE_END "$");
  EXPECT_EQ(file_text(), table_text(10));
}

// ---- A request to end that comes in the middle of a write ------------------

// How the request comes: the user's interrupt, or (POSIX) a signal.
struct Request {
  const char* name;
  void (*deliver)();
  bool ends_by_signal;  // else with kInterruptedStatus
  int signal;
};

#if !defined(_WIN32)
void deliver_termination() { ::raise(SIGTERM); }
void deliver_hang_up() { ::raise(SIGHUP); }
#endif

const Request kRequests[] = {
    {"interrupt", testing_support::deliver_interrupt, false, 0},
#if !defined(_WIN32)
    {"SIGTERM", deliver_termination, true, SIGTERM},
    {"SIGHUP", deliver_hang_up, true, SIGHUP},
#endif
};

// In the child: `rows` rows, the request coming just before write attempt
// number `attempt`; with rows left over, the failure funnel.
[[noreturn]] void request_in_write(const Request& request, int rows, int attempt) {
#if !defined(_WIN32)
  for (const int signal : {SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
#endif
  testing_support::default_interrupt_action();
  install_early_end_handler();
  FaultyFileAccess files(Faults{.call_before_write = attempt, .call = request.deliver});
  BlockFile table(kFileName, files);
  table.open();
  write_table(table, rows);
  report_run_failure(kFailureRange, {FailureArea::clock_step, 1});
}

// Whenever the request comes within a write, the pending whole blocks go out
// before the process ends as the request ends it: in the write of a batch,
// and in the failure report's own write of the pending blocks, which the
// request must find still registered.
TEST_F(BlockFileTest, RequestWithinAWriteLeavesTheWholeBlocks) {
  const struct {
    const char* where;
    int rows;
    int attempt;
    std::size_t kept;
  } cases[] = {
      // The second batch's write: the first batch is in, the second owed.
      {"in the second batch", 9000, 2, 2 * kBatch},
      // Within the failure report: nothing written before.
      {"in the failure report", 100, 1, table_text(100).size() / kBlockSize * kBlockSize},
  };
  for (const Request& request : kRequests) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << request.name << " " << c.where);
      if (request.ends_by_signal) {
#if !defined(_WIN32)
        EXPECT_EXIT(request_in_write(request, c.rows, c.attempt),
                    ::testing::KilledBySignal(request.signal), "");
#endif
      } else {
        EXPECT_EXIT(request_in_write(request, c.rows, c.attempt),
                    ::testing::ExitedWithCode(kInterruptedStatus), "");
      }
      EXPECT_EQ(file_text(), table_text(c.rows).substr(0, c.kept));
    }
  }
}

#if !defined(_WIN32)
// A new zenota.txt gets mode 0666 less the umask.
TEST_F(BlockFileTest, NewFileModeIsTheUmasks) {
  const struct {
    mode_t umask;
    mode_t mode;
  } cases[] = {{000, 0666}, {002, 0664}, {022, 0644}, {077, 0600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "umask 0" << std::oct << c.umask);
    fs::remove(kFileName);
    const mode_t previous = ::umask(c.umask);
    BlockFile table(kFileName, system_file_access());
    table.open();
    table.close();
    ::umask(previous);
    struct stat status {};
    ASSERT_EQ(::stat(kFileName, &status), 0);
    EXPECT_EQ(status.st_mode & 0777, c.mode);
  }
}
#endif

}  // namespace
}  // namespace zenota
