// A table run's rows, against the same rows each computed through the plain
// chain (compute_sidereal_time) and stepped on by the clock step.

#include "run/write_rows.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "run/advance_clock.hpp"
#include "run/read_run_parameters.hpp"
#include "sidereal/compute_sidereal_time.hpp"
#include "support/scratch_current_directory.hpp"
#include "table/row_text.hpp"
#include "table/table_layout.hpp"

namespace zenota {
namespace {

class WriteRowsTest : public testing_support::ScratchCurrentDirectory {};

ClockReading no_clock() {
  ADD_FAILURE() << "the clock was read";
  return {};
}

// The run record of a command line of all seven arguments, as the program
// reads it.
RunParameters parameters_of(std::string_view command_line) {
  std::array<std::string_view, 7> args;
  std::size_t n = 0;
  while (!command_line.empty() && n < args.size()) {
    const std::size_t space = command_line.find(' ');
    args[n++] = command_line.substr(0, space);
    command_line.remove_prefix(space == std::string_view::npos ? command_line.size() : space + 1);
  }
  EXPECT_EQ(n, args.size());
  return read_run_parameters(args, no_clock);
}

// The rows of the run through the chain, one by one.
std::string chain_rows(RunParameters p) {
  std::string rows;
  for (int row = 0; row < p.cyklu; ++row) {
    rows += RowText(p.hodina, p.minuta, compute_sidereal_time(p)).view();
    advance_clock(p);
  }
  return rows;
}

std::string rows_written(RunParameters p) {
  {
    TableWriter table;
    table.open();
    write_rows(p, table);
    table.close();
  }
  std::ifstream in(table_layout::kFileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// First rows outside a day's clock (hour 24 and on, minute 60 and on) go
// through the chain, which alone takes them, up to the clock step that
// brings the run into a day; the rows of a day, those the filter leaves
// undecided included, are the chain's.
TEST_F(WriteRowsTest, RowsAreTheChainsRows) {
  const char* const cases[] = {
      "20 2 2001 17 00 13.97 145",  // the worked example
      "20 2 2001 24 00 13.97 3",    // the first hour past a day
      "20 2 2001 17 60 13.97 2",    // the first minute past an hour
      "20 2 2001 23 60 13.97 2",    // both carried at once
      "20 2 2001 24 59 13.97 2",    //
      "20 2 2001 23 50 13.97 2",    // the day's last clock time
      "20 2 2001 30 0 13.97 2",     //
      "20 2 2001 17 75 13.97 2",    //
      // Within kErrorBound of a rounding tie: the filter must leave it to
      // the chain, which a filter without the program's margin does not.
      "6 10 2254 2 30 -95.6 1",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const RunParameters p = parameters_of(args);
    EXPECT_EQ(rows_written(p), chain_rows(p));
  }
}

}  // namespace
}  // namespace zenota
