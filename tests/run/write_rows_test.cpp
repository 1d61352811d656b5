// The loop over a run's rows, its table read back from memory, against the
// chain row by row: the record stepped by advance_clock, each row's
// compute_sidereal_time written by the field formats.

#include "run/write_rows.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "run/advance_clock.hpp"
#include "run/read_run_parameters.hpp"
#include "sidereal/compute_sidereal_time.hpp"
#include "support/memory_file_access.hpp"
#include "support/near_ties.hpp"
#include "support/run_parameters.hpp"
#include "table/number_format.hpp"
#include "table/table_layout.hpp"

namespace zenota {
namespace {

using testing_support::MemoryFileAccess;
using testing_support::run_parameters;

// The rows of a run of p.cyklu rows, one by one through the chain.
std::string chain_rows(RunParameters p) {
  std::string text;
  for (int row = 0; row < p.cyklu; ++row) {
    const SiderealTime t = compute_sidereal_time(p);
    text += format_integer(p.hodina, 2) + ":" + format_integer(p.minuta, 2) + "  " +
            format_real(t.hours, 2, 0) + ":" + format_real(t.minutes, 2, 0) + ":" +
            format_real(t.seconds, 2, 0) + "\r\n";
    advance_clock(p);
  }
  return text;
}

// The rows write_rows writes for p, to a regular file or to a pipe.
std::string written_rows(const RunParameters& p, bool to_pipe) {
  MemoryFileAccess files(to_pipe);
  BlockFile file(table_layout::kFileName, files);
  file.open();
  write_rows(p, file);
  file.close();
  return files.bytes();
}

std::string describe(const RunParameters& p) {
  return testing::PrintToString(p.den.as_double()) + "." +
         testing::PrintToString(p.mesic.as_double()) + "." +
         testing::PrintToString(p.rok.as_double()) + " " + std::to_string(p.hodina) + ":" +
         std::to_string(p.minuta) + " at " + testing::PrintToString(p.zemepisna_delka.as_double()) +
         ", " + std::to_string(p.cyklu) + " rows";
}

void expect_chain_rows(const RunParameters& p) {
  const std::string expected = chain_rows(p);
  for (const bool to_pipe : {false, true}) {
    SCOPED_TRACE(describe(p) + (to_pipe ? ", to a pipe" : ""));
    const std::string got = written_rows(p, to_pipe);
    ASSERT_EQ(got.size(), expected.size());
    // The first row that differs, rather than two long texts.
    std::size_t row_start = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i] != expected[i]) {
        FAIL() << "from byte " << row_start << ": " << got.substr(row_start, 40) << " instead of "
               << expected.substr(row_start, 40);
      }
      if (got[i] == '\n') row_start = i + 1;
    }
  }
}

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

// First rows outside a day's clock (hour 24 and on, minute 60 and on) go
// through the chain, which alone takes them, up to the clock step that
// brings the run into a day; the rows of a day, those the filter leaves
// undecided included, are the chain's.
TEST(WriteRows, RowsAreTheChainsRows) {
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
    expect_chain_rows(parameters_of(args));
  }
}

// Runs of every kind the loop tells apart: across days, months and years,
// with a first row at each clock time and none, and across many batches of
// the file, where rows lie across the end of its buffer (to a pipe: every
// 128 bytes).
TEST(WriteRows, RowsAreTheChainsOneByOne) {
  const RunParameters runs[] = {
      run_parameters(20, 2, 2001, 17, 0, 13.97L),           // the worked example
      run_parameters(20, 2, 2001, 17, 0, 13.97L, 9000),     // two batches and a part
      run_parameters(28, 2, 2000, 23, 55, -122.4L, 300),    // across a leap day
      run_parameters(31, 12, 1999, 23, 59, 359.99L, 400),   // across a year
      run_parameters(0.5L, 7, 1850, 12, 7, -0.0001L, 500),  // a fractional day
      run_parameters(20, 2, 2001, 0, 0, 360, 300),          // the longitude's edges
      run_parameters(20, 2, 2001, 0, 0, -360, 300),
      run_parameters(20, 2, 2001, 0, 0, 360 + 0x1p-31L, 300),  // beyond them: every row the chain's
      run_parameters(20, 2, 2001, 0, 0, -1e30L, 300),
      run_parameters(20, 2, 2001, 17, 0, 13.97L, 1),
      run_parameters(20, 2, 2001, 23, 50, 13.97L, 1),  // one row, then the step past midnight
      run_parameters(20, 2, 2001, 17, 0, 13.97L, 0),
  };
  for (const RunParameters& p : runs) expect_chain_rows(p);
}

// A run whose first row's clock lies outside a day (an hour of 24 or more,
// a minute of 60 or more: the filter's table has no such clock time) has
// that row from the chain and its fields formatted as they come; its clock
// step brings the rest into a day.
TEST(WriteRows, FirstRowOutsideADayIsTheChains) {
  const RunParameters runs[] = {
      run_parameters(20, 2, 2001, 24, 0, 13.97L, 300),
      run_parameters(20, 2, 2001, 255, 40, 13.97L, 300),
      run_parameters(20, 2, 2001, 254, 50, 13.97L, 300),
      run_parameters(20, 2, 2001, 17, 60, 13.97L, 300),
      run_parameters(20, 2, 2001, 100, 245, -200, 300),
      run_parameters(20, 2, 2001, 255, 0, 13.97L, 1),
  };
  for (const RunParameters& p : runs) expect_chain_rows(p);
}

// Runs through the rows that lie closest to a tie, which the filter leaves
// to the chain: from the tie's row itself, and from some rows before it, so
// that the chain's row comes in the middle of a day's rows, and before the
// end of a batch.
TEST(WriteRows, RowsNearATieAreTheChains) {
  for (const RunParameters& tie : testing_support::kNearTies) {
    for (const int rows_before : {0, 1, 7, 143}) {
      RunParameters p = tie;
      // Back by whole clock steps, within the tie's day or the one before.
      int clock = p.hodina * 60 + p.minuta - rows_before * 10;
      if (clock < 0) {
        clock += 1440;
        p.den = Real{p.den - 1};
      }
      p.hodina = static_cast<std::uint8_t>(clock / 60);
      p.minuta = static_cast<std::uint8_t>(clock % 60);
      p.cyklu = static_cast<std::uint16_t>(rows_before + 3800);
      expect_chain_rows(p);
    }
  }
}

}  // namespace
}  // namespace zenota
