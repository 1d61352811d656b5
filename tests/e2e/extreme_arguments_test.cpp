// Absurd arguments: years, days and longitudes far beyond any real date,
// and the largest number of rows. Every run comes to an end, with a complete
// table or with failure 205 where a quantity no longer fits a Real. These
// tests are an executable of their own, whose tests CTest stops after a
// generous timeout (tests/CMakeLists.txt): a run that never ends fails them.
//
// The expected results follow from the formulas. A Real holds magnitudes up
// to about 1.7e38. The Julian date is about 365.25 rok + den, so
// T = (JD - 2451545) / 36525 is about rok / 100 or den / 36525, and once |T|
// is beyond about 10^6 the cubic term 1.7e-9 T^3 dominates GMST at 0h.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/title.hpp"
#include "program_process.hpp"
#include "table/table_layout.hpp"
#include "table_text.hpp"

namespace zenota::e2e {
namespace {

using table_layout::kBlockSize;

constexpr std::size_t kHeaderLines = 4;
constexpr int kStartMinutes = 17 * 60;  // every case starts at 17:00 UT

// The number in a right-aligned field of two characters, or -1 when the
// field is not one.
int field_value(std::string_view row, std::size_t at) {
  const char tens = row[at];
  const char ones = row[at + 1];
  if (ones < '0' || ones > '9') return -1;
  if (tens == ' ') return ones - '0';
  if (tens < '1' || tens > '9') return -1;  // spaces, never a leading zero
  return (tens - '0') * 10 + (ones - '0');
}

// What is wrong with a row that should show the UT clock time `minutes`
// (after midnight of the first day): "hh:mm  HH:MM:SS" with the UT clock and
// a sidereal time of day. Empty when nothing is.
std::string row_problem(std::string_view row, int minutes) {
  constexpr std::string_view kShape = "..:..  ..:..:..";
  if (row.size() != kShape.size()) return "not 15 characters";
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] != '.' && row[i] != kShape[i]) return "separators out of place";
  }
  const int hodina = field_value(row, 0);
  const int minuta = field_value(row, 3);
  if (hodina != minutes / 60 % 24 || minuta != minutes % 60) return "not the UT of its row";
  const int hours = field_value(row, 7);
  const int sidereal_minutes = field_value(row, 10);
  const int seconds = field_value(row, 13);
  if (hours < 0 || hours > 23 || sidereal_minutes < 0 || sidereal_minutes > 59 || seconds < 0 ||
      seconds > 59) {
    return "sidereal time out of range";
  }
  return {};
}

// Each ends with exit status 0 and a complete table: the four header lines
// and cyklu well-formed rows, ten minutes of UT apart.
TEST(ExtremeArguments, CompleteTable) {
  const char* const cases[] = {
      // T about 10^4; the stepwise reduction into a day would take a million steps.
      "20 2 1e6 17 0 13.97 65535",
      // T about 10^10, GMST at 0h about -1.7e21.
      "20 2 1e12 17 0 13.97 65535",
      // T about +-10^15, GMST at 0h about -+1.7e36: still a Real.
      "20 2 1e17 17 0 13.97 65535",
      "20 2 -1e17 17 0 13.97 65535",
      // The longitude in hours, about +-6.7e28, is a Real.
      "20 2 2001 17 0 1e30 65535",
      "20 2 2001 17 0 -1e30 65535",
      // T about +-2.7e15, GMST at 0h about -+3.5e37, just a Real; adding a day
      // leaves den as it is.
      "1e20 2 2001 17 0 13.97 65535",
      "-1e20 2 2001 17 0 13.97 65535",
      // All at once: T about 3.7e15, GMST at 0h about -8.9e37.
      "1e20 2 1e17 17 0 -1e30 65535",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const std::vector<std::string> arguments = words(args);
    const TableRun run = run_in_fresh_directory(arguments);
    EXPECT_EQ(run.process.setup_error, "");
    EXPECT_EQ(run.process.signal, 0);
    EXPECT_EQ(run.process.exit_status, 0);
    EXPECT_EQ(run.process.output, "");
    ASSERT_TRUE(run.table.has_value());
    const std::vector<std::string> lines = lines_of(*run.table);
    const std::size_t rows = std::stoul(arguments.at(6));
    ASSERT_EQ(lines.size(), kHeaderLines + rows);
    EXPECT_EQ(lines[0], kTitleLine);
    EXPECT_EQ(lines[1].substr(0, table_layout::kDatePrefix.size()), table_layout::kDatePrefix);
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], table_layout::kColumnHeading);
    // The first bad row only: a broken computation spoils thousands.
    for (std::size_t row = 0; row < rows; ++row) {
      const std::string& text = lines[kHeaderLines + row];
      const std::string problem = row_problem(text, kStartMinutes + 10 * static_cast<int>(row));
      if (!problem.empty()) {
        ADD_FAILURE() << "row " << row + 1 << " \"" << text << "\": " << problem;
        break;
      }
    }
  }
}

// Each ends at the first row with failure 205, the one message on standard
// output; the file keeps the blocks of the header written before, as the
// same run without rows writes it.
TEST(ExtremeArguments, OverflowAtTheFirstRow) {
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      // The Julian date (3.7e32) and T (1e28) fit, GMST at 0h (-1.7e75) not.
      {"20 2 1e30 17 0 13.97 65535", "Runtime error 205 at 0004:0004.\r\n"},
      // T about 2.7e16, GMST at 0h about -3.5e40.
      {"1e21 2 2001 17 0 13.97 145", "Runtime error 205 at 0004:0004.\r\n"},
      // The sign term 100 rok = 1e38 fits, the Julian date (3.7e38) not.
      {"20 2 1e36 17 0 13.97 145", "Runtime error 205 at 0004:0002.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const std::vector<std::string> arguments = words(c.args);
    const TableRun run = run_in_fresh_directory(arguments);
    EXPECT_EQ(run.process.setup_error, "");
    EXPECT_EQ(run.process.signal, 0);
    EXPECT_EQ(run.process.exit_status, 205);
    EXPECT_EQ(run.process.output, c.message) << "the message and nothing else";

    std::vector<std::string> without_rows(arguments.begin(), arguments.begin() + 6);
    without_rows.emplace_back("0");
    const TableRun header_only = run_in_fresh_directory(without_rows);
    ASSERT_EQ(header_only.process.exit_status, 0);
    ASSERT_TRUE(header_only.table.has_value());
    const std::string& header = *header_only.table;
    ASSERT_EQ(lines_of(header).size(), kHeaderLines);
    ASSERT_TRUE(run.table.has_value());
    EXPECT_EQ(*run.table, header.substr(0, header.size() / kBlockSize * kBlockSize));
  }
}

}  // namespace
}  // namespace zenota::e2e
