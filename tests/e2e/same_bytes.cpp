/*
 * The argument sets are plain data, and the comparison runs each one twice, first with the program
 * under test and then with the reference. Nothing here states an expected output: the reference's
 * run is the expectation, so a result that both share passes.
 */
#include "same_bytes.hpp"

#include <gtest/gtest.h>

#include "table_text.hpp"

namespace zenota::e2e {

std::vector<ArgumentSet> shared_argument_sets() {
  // Used twice: as leading zeros, and to put a 1 at decimal place 4001, where the exponent 4001
  // brings the value back to exactly 1.
  const std::string zeros(4000, '0');
  // The hexadecimal set spells the worked example's values ($7D1 is 2001, $91 is 145). Minute 246
  // plus the ten-minute step gives 256, one past a byte.
  return {
      {"the worked example", words("20 2 2001 17 00 13.97 145")},
      {"a western longitude", words("20 2 2001 17 00 -13.97 145")},
      {"the far west, across midnight", words("31 12 1999 23 55 -179.99 300")},
      {"1700", words("1 3 1700 0 0 13.97 200")},
      {"2300", words("28 2 2300 23 50 -120 500")},
      {"65535 rows", words("20 2 2001 17 00 13.97 65535")},
      {"65535 rows from 1700 in the west", words("1 1 1700 0 0 -100.5 65535")},
      {"a fractional day and a longitude that rounds to -0.00", words("20.5 2 2001 0 0 -0.004 1")},
      {"hour and minute beyond the day", words("20 2 2001 30 75 13.97 20")},
      {"a year of 10^17 and longitude -10^30", words("1e20 2 1e17 17 0 -1e30 65535")},
      {"201: hour 300", words("20 2 2001 300")},
      {"201: the clock step past 255 after the header", words("20 2 2001 17 246 13.97")},
      {"205: a longitude beyond Real", words("20 2 2001 17 0 1e39")},
      {"205: the date stage at the first row", words("20 2 1e37 17 0 13.97")},
      {"205: GMST at 0h beyond Real", words("1e21 2 2001 17 0 13.97 145")},
      {"hexadecimal fields", words("$14 $2 $7D1 $11 $0 13.97 $91")},
      {"4000 leading zeros on each",
       {zeros + "20", zeros + "2", zeros + "2001", zeros + "17", zeros + "0", zeros + "13.97",
        zeros + "145"}},
      {"an exponent far below", {"20", "2", "2001", "17", "0", "0." + zeros + "1e4001", "10"}},
      {"?", {"?"}},
      {"--version", {"--version"}},
  };
}

void expect_same_bytes_as(const std::string& reference, const std::vector<ArgumentSet>& sets) {
  for (const ArgumentSet& set : sets) {
    SCOPED_TRACE(set.what);
    const TableRun tested = run_in_fresh_directory(set.args);
    const TableRun native = run_in_fresh_directory(set.args, Output::captured, reference);
    // A failed ASSERT leaves the function, so a run that could not be set up ends the loop; the
    // EXPECT checks below let it go on.
    ASSERT_EQ(tested.process.setup_error, "");
    ASSERT_EQ(native.process.setup_error, "");
    // A signal leaves the exit status at -1, so two killed runs would agree on the status alone.
    EXPECT_EQ(tested.process.signal, 0);
    EXPECT_EQ(tested.process.exit_status, native.process.exit_status);
    EXPECT_EQ(tested.process.output, native.process.output);
    EXPECT_EQ(tested.table.has_value(), native.table.has_value());
    if (tested.table && native.table) {
      EXPECT_EQ(tested.table->size(), native.table->size());
      // Compared as a bool so that a failure does not print two tables of up to 65535 rows.
      EXPECT_TRUE(*tested.table == *native.table) << "the tables differ";
    }
  }
}

}  // namespace zenota::e2e
