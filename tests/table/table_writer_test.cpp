// The table writer, its file read back whole and watched on disk while it
// is written.

#include "table/table_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "common/run_failure.hpp"
#include "common/title.hpp"
#include "run/interrupt.hpp"
#include "support/run_parameters.hpp"
#include "support/scratch_current_directory.hpp"
#include "support/user_interrupt.hpp"
#include "table/number_format.hpp"
#include "table/table_layout.hpp"

namespace zenota {
namespace {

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

// In a child process: a table of `rows` rows, then the early end.
[[noreturn]] void write_then_end(int rows, EarlyEnd end) {
  testing_support::default_interrupt_action();
  install_interrupt_handler();
  TableWriter table;
  table.open();
  write_table(table, rows);
  if (end == EarlyEnd::interrupt) testing_support::deliver_interrupt();
  report_run_failure(kFailureRange, {FailureArea::clock_step, 1});
}

// Whatever the rows produced, an early end leaves exactly the whole 128-byte
// blocks of it in the file: none of a block still being filled, and all of
// those that a batch not yet written holds.
TEST_F(TableWriterTest, EarlyEndLeavesExactlyTheWholeBlocks) {
  const std::size_t batch = TableWriter::kBatchBlocks * kBlockSize;
  for (const EarlyEnd end : {EarlyEnd::failure, EarlyEnd::interrupt}) {
    for (const int rows : {0, 1, 5, 6, 7, 100, 3772, 3773, 3774, 3775, 9000}) {
      const std::string text = table_text(rows);
      SCOPED_TRACE(::testing::Message() << rows << " rows, " << text.size() << " bytes, "
                                        << (end == EarlyEnd::failure ? "failure" : "interrupt"));
      if (end == EarlyEnd::failure) {
        EXPECT_EXIT(write_then_end(rows, end), ::testing::ExitedWithCode(kFailureRange), "");
      } else {
        EXPECT_EXIT(write_then_end(rows, end), ::testing::ExitedWithCode(kInterruptedStatus), "");
      }
      EXPECT_EQ(file_text(), text.substr(0, text.size() / kBlockSize * kBlockSize));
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

}  // namespace
}  // namespace zenota
