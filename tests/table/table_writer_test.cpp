// The table writer, its file read back whole and watched on disk while it
// is written.

#include "table/table_writer.hpp"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/stat.h>
#endif
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "common/run_failure.hpp"
#include "common/title.hpp"
#include "run/interrupt.hpp"
#include "support/clock_fields.hpp"
#include "support/death_test_output.hpp"
#include "support/faulty_file_access.hpp"
#include "support/run_parameters.hpp"
#include "support/scratch_current_directory.hpp"
#include "support/user_interrupt.hpp"
#include "table/number_format.hpp"
#include "table/row_text.hpp"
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
class TableWriterTest : public testing_support::ScratchCurrentDirectory {
 protected:
  static std::string file_text() {
    std::ifstream in(kFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::uintmax_t size_on_disk() { return fs::file_size(kFileName); }
};

struct RowCase {
  std::uint8_t hodina, minuta;
  int hours, minutes, seconds;
  const char* text;  // without its CR LF
};

SiderealTime sidereal(const RowCase& c) {
  return {Real(static_cast<double>(c.hours)), Real(static_cast<double>(c.minutes)),
          Real(static_cast<double>(c.seconds))};
}

// The header and then `rows` rows of 17, 18 and 19 bytes by turns, so that
// block and batch boundaries fall at many offsets within a row.
const RowCase kRowCases[] = {
    {17, 0, 3, 58, 40, "17: 0   3:58:40"},
    {9, 50, 12, 7, 9, " 9:50  12: 7: 9"},
    {100, 5, 0, 0, 0, "100: 5   0: 0: 0"},
};

// The text of the header and `rows` rows, as the writer should produce it.
std::string table_text(int rows) {
  std::string text = std::string(kTitleLine) +
                     "\r\n"
                     "Datum: 20.2.2001, Zemepisna delka=13.97\r\n"
                     "\r\n"
                     "  UT   Mistni hvezdny cas\r\n";
  for (int row = 0; row < rows; ++row) {
    text += kRowCases[row % 3].text;
    text += "\r\n";
  }
  return text;
}

void write_table(TableWriter& table, int rows) {
  table.write_header(worked_example());
  for (int row = 0; row < rows; ++row) {
    const RowCase& c = kRowCases[row % 3];
    table.write_row(c.hodina, c.minuta, sidereal(c));
  }
}

// How a run ends early: through the failure funnel, or by the interrupt.
enum class EarlyEnd { failure, interrupt };

// In a child process: a table of `rows` rows, then the early end; with
// as_pipe, to a file the writer takes for a pipe.
[[noreturn]] void write_then_end(int rows, EarlyEnd end, bool as_pipe) {
  testing_support::default_interrupt_action();
  install_early_end_handler();
  FaultyFileAccess files(Faults{.as_pipe = as_pipe});
  TableWriter table(files);
  table.open();
  write_table(table, rows);
  if (end == EarlyEnd::interrupt) testing_support::deliver_interrupt();
  report_run_failure(kFailureRange, {FailureArea::clock_step, 1});
}

// Whatever the rows produced, an early end leaves exactly the whole 128-byte
// blocks of it in the file: none of a block still being filled, and all of
// those that a batch not yet written holds. A pipe's reader has every whole
// block too, each written as it filled.
TEST_F(TableWriterTest, EarlyEndLeavesExactlyTheWholeBlocks) {
  const std::size_t batch = TableWriter::kBatchBlocks * kBlockSize;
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
TEST_F(TableWriterTest, RegularFileGetsWholeBatchesUntilClosed) {
  const std::size_t batch = TableWriter::kBatchBlocks * kBlockSize;
  TableWriter table;
  table.open();
  write_table(table, 0);
  std::string expected = table_text(0);
  EXPECT_EQ(size_on_disk(), 0U);
  std::size_t row = 0;
  while (expected.size() < 2 * batch + 1000) {
    const RowCase& c = kRowCases[row++ % 3];
    table.write_row(c.hodina, c.minuta, sidereal(c));
    expected += c.text;
    expected += "\r\n";
    ASSERT_EQ(size_on_disk(), expected.size() / batch * batch) << "after " << expected.size();
  }
  table.close();
  EXPECT_EQ(file_text(), expected);
}

// Every value a row field can take, against the field formats themselves
// (the writer keeps their texts rather than forming them per row).
TEST_F(TableWriterTest, RowIsItsFieldFormatsJoined) {
  std::string expected;
  TableWriter table;
  table.open();
  for (int v = 0; v < 256; ++v) {
    const auto clock = static_cast<std::uint8_t>(v);
    const SiderealTime t{Real(static_cast<double>(v % 24)), Real(static_cast<double>(v % 60)),
                         Real(static_cast<double>(59 - v % 60))};
    table.write_row(clock, static_cast<std::uint8_t>(255 - v), t);
    expected += format_integer(v, 2) + ":" + format_integer(255 - v, 2) + "  " +
                format_real(t.hours, 2, 0) + ":" + format_real(t.minutes, 2, 0) + ":" +
                format_real(t.seconds, 2, 0) + "\r\n";
  }
  table.close();
  EXPECT_EQ(file_text(), expected);
}

// Rows given as seconds of the day: the rows of their fields, also where one
// lies across the end of a batch.
TEST_F(TableWriterTest, TimeOfDayRowIsTheRowOfItsFields) {
  const std::size_t batch = TableWriter::kBatchBlocks * kBlockSize;
  std::string expected = table_text(0);
  TableWriter table;
  table.open();
  write_table(table, 0);
  for (std::int32_t n = 0; expected.size() < 2 * batch + 1000; n += 4099) {
    const std::int32_t seconds = n % 86400;
    const auto hodina = static_cast<std::uint8_t>(seconds % 24);
    const auto minuta = static_cast<std::uint8_t>(seconds % 60);
    table.write_row(hodina, minuta, seconds);
    expected += RowText(hodina, minuta, testing_support::clock_fields(seconds)).view();
  }
  table.close();
  EXPECT_EQ(file_text(), expected);
}

// A day's rows at once are the rows write_row writes one by one, also across
// the end of a batch and from any clock time; they stop at the first clock
// time whose seconds are negative, where the caller writes a row of its own.
TEST_F(TableWriterTest, RowsOfADayAreItsRowsOneByOne) {
  const std::size_t batch = TableWriter::kBatchBlocks * kBlockSize;
  const auto seconds_of = [](int clock_minute) -> std::int32_t {
    return clock_minute / 10 % 50 == 37 ? -1 : clock_minute * 59 % 86400;  // 3 a day undecided
  };
  const auto row_of = [](int clock_minute, std::int32_t seconds) {
    return std::string(RowText(static_cast<std::uint8_t>(clock_minute / 60),
                               static_cast<std::uint8_t>(clock_minute % 60),
                               testing_support::clock_fields(seconds))
                           .view());
  };
  const RowCase& own = kRowCases[2];
  std::string expected = table_text(0);
  TableWriter table;
  table.open();
  write_table(table, 0);
  for (int day = 0; expected.size() < 2 * batch + 1000; ++day) {
    const int first = day % 10 + day % 7 * 10;
    const int rows = (1439 - first) / 10 + 1 - day % 3;  // some days end early
    SCOPED_TRACE(::testing::Message() << "day " << day << " from " << first);
    for (int row = 0; row < rows;) {
      const int clock = first + row * 10;
      const int written = table.write_time_of_day_rows(clock, rows - row, seconds_of);
      for (int k = 0; k < written; ++k) {
        expected += row_of(clock + k * 10, seconds_of(clock + k * 10));
      }
      row += written;
      if (row == rows) break;
      ASSERT_LT(seconds_of(first + row * 10), 0) << "stopped at row " << row;
      table.write_row(own.hodina, own.minuta, sidereal(own));
      expected += std::string(own.text) + "\r\n";
      ++row;
    }
  }
  table.close();
  EXPECT_EQ(file_text(), expected);
}

// A SiderealTime outside a time of day (which compute_sidereal_time never
// gives) is still written by the field formats.
TEST_F(TableWriterTest, ValuesOutsideATimeOfDayAreWrittenAsTheyCome) {
  TableWriter table;
  table.open();
  table.write_row(9, 0, {Real{100}, Real{7.5L}, Real{60}});
  table.write_row(9, 10, {Real{-1}, Real{0.25L}, Real{59}});
  table.close();
  EXPECT_EQ(file_text(), " 9: 0  100: 8:60\r\n 9:10  -1: 0:59\r\n");
}

TEST_F(TableWriterTest, ExistingFileIsTruncated) {
  {
    std::ofstream old(kFileName, std::ios::binary);
    old << std::string(5000, 'x');
  }
  TableWriter table;
  table.open();
  table.write_row(17, 0, sidereal({17, 0, 3, 58, 40, ""}));
  table.close();
  EXPECT_EQ(file_text(), "17: 0   3:58:40\r\n");
}

// ---- Through a file access with faults ------------------------------------

constexpr std::size_t kBatch = TableWriter::kBatchBlocks * kBlockSize;

// The rows of a table whose text, the header included, is exactly `size`
// bytes (at least the header and one row): 17-byte rows, then one whose
// hours field is as wide as the rest needs.
struct SizedTable {
  std::vector<SiderealTime> rows;  // each at 17:00 UT
  std::string text;
};

SizedTable table_of_size(std::size_t size) {
  SizedTable table{{}, table_text(0)};
  const auto add = [&table](double hours) {
    const SiderealTime t{Real{hours}, Real{58}, Real{40}};
    table.rows.push_back(t);
    table.text += RowText(17, 0, t).view();
  };
  constexpr std::size_t kRow = 17;  // "17: 0   3:58:40" CR LF
  while (size - table.text.size() >= 2 * kRow) add(3);
  // 15 bytes and the hours: a whole number of 2 to 18 digits.
  const std::size_t digits = size - table.text.size() - (kRow - 2);
  add(std::pow(10.0, static_cast<double>(digits - 1)));  // exact up to 10^22
  return table;
}

void write_sized(TableWriter& table, const SizedTable& sized) {
  table.write_header(worked_example());
  for (const SiderealTime& t : sized.rows) table.write_row(17, 0, t);
}

// A table of `size` bytes reaches the file whole through a normal close:
// its last byte, the last block and the last batch included, also when the
// disk takes every write a few bytes at a time and signals interrupt some.
TEST_F(TableWriterTest, EveryByteReachesTheFileAtClose) {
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
  for (const auto& c : cases) {
    for (const bool faults : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << c.what << (faults ? ", writes short and interrupted" : ""));
      const SizedTable sized = table_of_size(c.size);
      ASSERT_EQ(sized.text.size(), c.size);
      FaultyFileAccess files(Faults{.most_per_write = faults ? 1000U : 0U,
                                    .interrupt_every = faults ? 3 : 0,
                                    .as_pipe = c.as_pipe});
      TableWriter table(files);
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
TEST_F(TableWriterTest, EachOpenStartsAFreshTable) {
  FaultyFileAccess files(Faults{});
  TableWriter table(files);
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
  TableWriter table(files);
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
  return "^" + std::string(text.substr(0, text.find('.'))) + "\\." ZENOTA_CAPTURED_LINE_END "$";
}

// A disk that runs out of space leaves what a writer of single blocks would
// have left, and the failure names the block that one would have failed at:
// whether the disk refuses a batch that does not fit whole (ext4) or takes
// it in part (tmpfs, a file-size limit), whether the failure comes while the
// rows are written, at close, or when an early end puts out the pending
// blocks. An error that is not a lack of space ends the run where the batch
// stopped.
TEST_F(TableWriterTest, FullDiskLeavesTheBlocksOfABlockAtATimeWriter) {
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
      // Not a full disk: no block-by-block retry.
      {28'700, Refusal::whole, testing_support::kDeviceFailure, 0, 1},
  };
  for (const auto& c : cases) {
    for (const EarlyEnd end : {EarlyEnd::failure, EarlyEnd::interrupt}) {
      SCOPED_TRACE(::testing::Message()
                   << "space " << c.space << (c.refusal == Refusal::whole ? ", refused whole" : "")
                   << ", error " << c.error << ", at most " << c.most_per_write << " a write"
                   << (end == EarlyEnd::interrupt ? ", interrupt" : ""));
      const int number = platform::file_failure_number(c.error);
      EXPECT_EXIT(write_through_then_end(Faults{.space = c.space,
                                                .refusal = c.refusal,
                                                .error = c.error,
                                                .most_per_write = c.most_per_write},
                                         rows, end),
                  ::testing::ExitedWithCode(number), write_failure_pattern(number, c.block));
      EXPECT_EQ(file_text(), text.substr(0, c.kept));
    }
  }
}

// The pending blocks that an interrupt puts out meet a full disk: that
// failure is reported, not the interrupt's silent 255.
TEST_F(TableWriterTest, InterruptMeetingAFullDiskReportsIt) {
  const int rows = 100;  // 1.9 KB: all of it pending
  EXPECT_EXIT(write_through_then_end(Faults{.space = 300}, rows, EarlyEnd::interrupt),
              ::testing::ExitedWithCode(kFailureDiskFull),
              "^Runtime error 101 at 0006:0003\\." ZENOTA_CAPTURED_LINE_END "$");
  EXPECT_EQ(file_text(), table_text(rows).substr(0, 2 * kBlockSize));
}

// A close that reports an error (a write the system deferred, a quota over
// NFS) fails the run at the close, the table complete.
TEST_F(TableWriterTest, FailedCloseIsReported) {
  const int number = platform::file_failure_number(testing_support::kDeviceFailure);
  EXPECT_EXIT(
      {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        FaultyFileAccess files(Faults{.close_error = testing_support::kDeviceFailure});
        TableWriter table(files);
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
  TableWriter table(files);
  table.open();
  write_table(table, rows);
  report_run_failure(kFailureRange, {FailureArea::clock_step, 1});
}

// Whenever the request comes within a write, the pending whole blocks go out
// before the process ends as the request ends it: in the write of a batch,
// and in the failure report's own write of the pending blocks, which the
// request must find still registered.
TEST_F(TableWriterTest, RequestWithinAWriteLeavesTheWholeBlocks) {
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
TEST_F(TableWriterTest, NewFileModeIsTheUmasks) {
  const struct {
    mode_t umask;
    mode_t mode;
  } cases[] = {{000, 0666}, {002, 0664}, {022, 0644}, {077, 0600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "umask 0" << std::oct << c.umask);
    fs::remove(kFileName);
    const mode_t previous = ::umask(c.umask);
    TableWriter table;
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
