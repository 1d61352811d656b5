// Table runs of the built program, its file read back whole.
//
// The reference for the rows is tests/e2e/golden/worked_example.txt, the
// table of 20 2 2001 17 00 13.97 145 as derive_golden.py works it out from
// the published formulas (Julian date, IAU 1982 GMST, the sidereal rate) in
// exact rational arithmetic; no row of it lies within 1e-4 s of a rounding
// tie. It was never produced by the program.

#include <gtest/gtest.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/title.hpp"
#include "program_process.hpp"
#include "support/scratch_directory.hpp"
#include "table/table_layout.hpp"
#include "table_text.hpp"

namespace zenota::e2e {

using testing_support::read_file;
using testing_support::ScratchDirectory;
using testing_support::write_file;
namespace {

constexpr std::size_t kHeaderLines = 4;
constexpr std::size_t kDefaultRows = 145;

void expect_clean_exit(const ProgramResult& result) {
  EXPECT_EQ(result.setup_error, "");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.output, "") << "a table run writes nothing to a console that is no terminal";
}

// The UT clock columns of a row, "hh:mm".
std::string clock_columns(const std::string& row) { return row.substr(0, 5); }

TEST(WorkedExample, GoldenFileHoldsThePublishedValues) {
  // Values of the worked example as published with the program's formulas;
  // this guards the golden file against edits by hand.
  const std::vector<std::string> lines = lines_of(worked_example_golden());
  ASSERT_EQ(lines.size(), kHeaderLines + kDefaultRows);
  EXPECT_EQ(lines[0], kTitleLine);
  EXPECT_EQ(lines[1], "Datum: 20.2.2001, Zemepisna delka=13.97");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "  UT   Mistni hvezdny cas");
  const std::vector<std::string> rows(lines.begin() + kHeaderLines, lines.end());
  EXPECT_EQ(rows[0], "17: 0   3:58:40");
  EXPECT_EQ(rows[1], "17:10   4: 8:41");
  EXPECT_EQ(clock_columns(rows[42]), " 0: 0") << "the 43rd row is midnight of the 21st";
  EXPECT_EQ(clock_columns(rows[144]), "17: 0") << "145 rows span one day";
}

TEST(WorkedExample, TableMatchesTheGoldenFile) {
  const TableRun run = run_in_fresh_directory(words("20 2 2001 17 00 13.97 145"));
  expect_clean_exit(run.process);
  ASSERT_TRUE(run.table.has_value());
  EXPECT_EQ(*run.table, worked_example_golden());
}

TEST(WorkedExample, SecondRunReplacesTheWholeFile) {
  const ScratchDirectory dir;
  write_file(dir / table_layout::kFileName, std::string(10000, 'x'));
  const ProgramResult result = run_program(words("20 2 2001 17 00 13.97 145"), {dir.path()});
  expect_clean_exit(result);
  EXPECT_EQ(read_file(dir / table_layout::kFileName), worked_example_golden());
}

// Absent arguments take their defaults; the table is the one of the values
// written out. Arguments after the seventh are ignored.
TEST(ArgumentDefaults, SameTableAsTheValuesWrittenOut) {
  const struct {
    const char* args;
    const char* written_out;  // nullptr: the golden file
  } cases[] = {
      {"20 2 2001 17 00 13.97", nullptr},
      {"20 2 2001 17 00 13.97 145 1 2 3", nullptr},
      {"20 2 2001 5", "20 2 2001 5 0 13.9666666 145"},
      {"20 2 2001 5 30", "20 2 2001 5 30 13.9666666 145"},
      {"20 2 2001 5 30 -15.5", "20 2 2001 5 30 -15.5 145"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const TableRun run = run_in_fresh_directory(words(c.args));
    expect_clean_exit(run.process);
    ASSERT_TRUE(run.table.has_value());
    if (c.written_out == nullptr) {
      EXPECT_EQ(*run.table, worked_example_golden());
    } else {
      const TableRun reference = run_in_fresh_directory(words(c.written_out));
      EXPECT_EQ(run.table, reference.table) << "against " << c.written_out;
    }
  }
}

// Header line 2, the UT clock columns of the rows and their number.
TEST(ArgumentDefaults, HeaderClockColumnsAndRowCount) {
  const struct {
    const char* args;
    const char* date_line;
    std::vector<std::string> first_clocks;
    std::size_t rows;
  } cases[] = {
      {"20 2 2001 5", "Datum: 20.2.2001, Zemepisna delka=13.97", {" 5: 0", " 5:10"}, 145},
      {"20 2 2001 5 30 -15.5", "Datum: 20.2.2001, Zemepisna delka=-15.50", {" 5:30"}, 145},
      {"20 2 2001 17 0 13.97 0", "Datum: 20.2.2001, Zemepisna delka=13.97", {}, 0},
      {"20 2 2001 23 55 13.97 3",
       "Datum: 20.2.2001, Zemepisna delka=13.97",
       {"23:55", " 0: 5", " 0:15"},
       3},
      {"20 2 2001 30 0 13.97 2", "Datum: 20.2.2001, Zemepisna delka=13.97", {"30: 0", " 6:10"}, 2},
      {"20 2 2001 17 75 13.97 2", "Datum: 20.2.2001, Zemepisna delka=13.97", {"17:75", "18:25"}, 2},
      {"20.5 2 2001 0 0 -0.004 1", "Datum: 21.2.2001, Zemepisna delka=-0.00", {" 0: 0"}, 1},
      {"-? 2 2001 5", "Datum: 0.2.2001, Zemepisna delka=13.97", {" 5: 0"}, 145},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const TableRun run = run_in_fresh_directory(words(c.args));
    expect_clean_exit(run.process);
    ASSERT_TRUE(run.table.has_value());
    const std::vector<std::string> lines = lines_of(*run.table);
    ASSERT_EQ(lines.size(), kHeaderLines + c.rows);
    EXPECT_EQ(lines[1], c.date_line);
    for (std::size_t i = 0; i < c.first_clocks.size(); ++i) {
      EXPECT_EQ(clock_columns(lines[kHeaderLines + i]), c.first_clocks[i]) << "row " << i + 1;
    }
  }
}

TEST(ArgumentDefaults, NoRowsLeavesTheHeaderAlone) {
  const TableRun run = run_in_fresh_directory(words("20 2 2001 17 0 13.97 0"));
  expect_clean_exit(run.process);
  EXPECT_EQ(run.table, first_lines(worked_example_golden(), kHeaderLines));
}

// A row after midnight is computed for the next day: it equals the first
// row of a run that starts there.
TEST(ClockStep, RowsAfterMidnightBelongToTheNextDay) {
  const struct {
    const char* args;
    std::size_t row;  // counted from 1
    const char* next_day_start;
  } cases[] = {
      {"20 2 2001 23 55 13.97 2", 2, "21 2 2001 0 5 13.97 1"},
      {"20 2 2001 30 0 13.97 2", 2, "21 2 2001 6 10 13.97 1"},
      {"20 2 2001 17 00 13.97 145", 43, "21 2 2001 0 0 13.97 1"},
      {"28 2 2001 23 50 13.97 2", 2, "1 3 2001 0 0 13.97 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const TableRun run = run_in_fresh_directory(words(c.args));
    const TableRun start = run_in_fresh_directory(words(c.next_day_start));
    ASSERT_TRUE(run.table.has_value() && start.table.has_value());
    const std::vector<std::string> rows = rows_of(*run.table);
    const std::vector<std::string> start_rows = rows_of(*start.table);
    ASSERT_GE(rows.size(), c.row);
    ASSERT_EQ(start_rows.size(), 1U);
    EXPECT_EQ(rows[c.row - 1], start_rows[0]);
  }
}

struct UtcNow {
  int day, month, year, hour;
  bool operator==(const UtcNow&) const = default;
};

UtcNow utc_now() {
  const time_t now = time(nullptr);
  tm utc{};
  gmtime_r(&now, &utc);
  return {utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900, utc.tm_hour};
}

// The system clock's UTC date and hour fill what the arguments leave out.
// A run that straddles a change of the hour is repeated.
TEST(ClockDefaults, TodayAndTheCurrentHour) {
  const struct {
    std::vector<std::string> args;
    bool date_from_clock;
    const char* date_line;  // when not from the clock
  } cases[] = {
      {{}, true, nullptr},
      {{"20"}, false, "Datum: 20.0.0, Zemepisna delka=13.97"},
      {{"-?"}, false, "Datum: 0.0.0, Zemepisna delka=13.97"},
      {{"20", "2", "2001"}, false, "Datum: 20.2.2001, Zemepisna delka=13.97"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.args.size() << " arguments");
    for (int attempt = 1;; ++attempt) {
      const UtcNow before = utc_now();
      const TableRun run = run_in_fresh_directory(c.args);
      if (!(utc_now() == before) && attempt < 3) continue;
      expect_clean_exit(run.process);
      ASSERT_TRUE(run.table.has_value());
      const std::vector<std::string> lines = lines_of(*run.table);
      ASSERT_EQ(lines.size(), kHeaderLines + kDefaultRows);
      const std::string date_line =
          c.date_from_clock
              ? "Datum: " + std::to_string(before.day) + "." + std::to_string(before.month) + "." +
                    std::to_string(before.year) + ", Zemepisna delka=13.97"
              : c.date_line;
      EXPECT_EQ(lines[1], date_line);
      char first_clock[8];
      std::snprintf(first_clock, sizeof first_clock, "%2d: 0", before.hour);
      EXPECT_EQ(clock_columns(lines[kHeaderLines]), first_clock);
      EXPECT_EQ(clock_columns(lines.back()), first_clock);
      break;
    }
  }
}

// The console is cleared at the start of a table run, once the arguments
// are read, and only when it is a terminal that can be cleared (not one of
// type "dumb"); the help screen and a failure while reading the arguments
// leave it as it is.
TEST(Console, ClearedForATableOnATerminalOnly) {
  const std::string clear = "\x1b[H\x1b[2J";
  const struct {
    const char* args;
    Output output;
    bool table_file_is_directory;
    std::string expected;
    const char* terminal_type = "xterm";
  } cases[] = {
      {"20 2 2001 17 00 13.97 3", Output::terminal, false, clear},
      {"20 2 2001 17 00 13.97 3", Output::terminal, false, clear, ""},
      {"20 2 2001 17 00 13.97 3", Output::terminal, false, "", "dumb"},
      {"20 2 2001 17 00 13.97 3", Output::captured, false, ""},
      {"20 2 2001 17 00 13.97 3", Output::terminal, true,
       clear + "Runtime error 005 at 0005:0000.\r\n"},
      {"20 2 2001 17 00 13.97 3", Output::terminal, true, "Runtime error 005 at 0005:0000.\r\n",
       "dumb"},
      {"20 2 2001 300", Output::terminal, false, "Runtime error 201 at 0002:0004.\r\n"},
      {"?", Output::terminal, false, help_screen()},
  };
  for (const auto& c : cases) {
    // Under wine a terminal is behind wine's own console, which adds its
    // cursor sequences to whatever the program writes; the type of terminal
    // means nothing to a Windows program.
    if (c.output == Output::terminal && program_under_wine()) continue;
    // The web build's standard output is never a screen.
    if (c.output == Output::terminal && program_under_node()) continue;
    SCOPED_TRACE(::testing::Message()
                 << c.args << (c.output == Output::terminal ? " on a terminal" : " to a pipe")
                 << (c.table_file_is_directory ? ", zenota.txt a directory" : "")
                 << ", TERM=" << c.terminal_type);
    const ScratchDirectory dir;
    if (c.table_file_is_directory) std::filesystem::create_directory(dir / table_layout::kFileName);
    const ProgramResult result = run_program(
        words(c.args),
        RunOptions{.directory = dir.path(), .output = c.output, .terminal_type = c.terminal_type});
    EXPECT_EQ(result.setup_error, "");
    EXPECT_EQ(result.output, c.expected);
  }
  if (program_under_wine()) {
    GTEST_SKIP() << "the cases on a terminal are not run under wine, whose console adds its own "
                    "cursor sequences";
  }
  if (program_under_node()) {
    GTEST_SKIP() << "the cases on a terminal are not run for the web build, whose standard "
                    "output is never a screen";
  }
}

}  // namespace
}  // namespace zenota::e2e
