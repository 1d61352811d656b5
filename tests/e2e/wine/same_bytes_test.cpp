// zenota.exe under wine against this system's own build of the program:
// for every argument set the same zenota.txt (or none), the same bytes on
// standard output and the same exit status.

#include "same_bytes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_process.hpp"
#include "table_text.hpp"

namespace zenota::e2e {
namespace {

void expect_same_bytes(const std::vector<ArgumentSet>& sets) {
  expect_same_bytes_as(ZENOTA_LINUX_PROGRAM, sets);
}

TEST(SameBytes, SharedCases) { expect_same_bytes(shared_argument_sets()); }

// Beside the shared cases: the ends of February around 1700 and 2300, a leap
// day, the defaults, no rows, and a lookalike of the help switch.
TEST(SameBytes, Tables) {
  expect_same_bytes({
      {"the defaults after the hour", words("20 2 2001 17")},
      {"28 February 1700", words("28 2 1700 12 30 -75.5 145")},
      {"31 December 2300", words("31 12 2300 6 5 45.25 145")},
      {"29 February 2024", words("29 2 2024 0 0 0 145")},
      {"no rows", words("20 2 2001 17 0 13.97 0")},
      {"a lookalike of the help switch as the day", words("-? 2 2001 5")},
  });
}

TEST(SameBytes, Failures) {
  expect_same_bytes({
      {"201: minute 256", words("20 2 2001 17 256")},
      {"201: 65536 rows", words("20 2 2001 17 0 13.97 65536")},
      {"201: the hour carried to 256", words("20 2 2001 254 110 13.97")},
      {"205: a year beyond Real", words("20 2 1e39")},
  });
}

// A Windows command line holds at most 32767 characters: the long arguments
// stay within it.
TEST(SameBytes, HexadecimalAndLongArguments) {
  expect_same_bytes({
      {"hexadecimal, lower case and signed", words("$a $C $7d0 +$5 $a -7.5 $FF")},
      {"hexadecimal rows beyond the field", words("20 2 2001 17 0 13.97 $10000")},
      {"a fraction of 4000 digits",
       {"20", "2", "2001", "17", "0", "13." + std::string(4000, '9'), "10"}},
      {"an argument of 30000 digits", {std::string(30000, '1'), "2", "2001"}},
  });
}

// The C runtime splits the command line that wine makes of the arguments:
// blanks, quotes and backslashes inside an argument must come through as
// they were given.
TEST(SameBytes, ArgumentsWithBlanksAndQuotes) {
  expect_same_bytes({
      {"a blank inside the longitude", {"20", "2", "2001", "17", "00", "13.97 145"}},
      {"a leading blank", {" 20", "2", "2001", "17", "00", "13.97", "145"}},
      {"a quote", {"20\"", "2", "2001"}},
      {"backslashes and a quote", {"20", "2", "2001", "17", "00", R"(13.97\\")", "3"}},
      {"an empty argument", {"", "2", "2001", "17", "00", "13.97", "3"}},
  });
}

// Characters beyond ASCII, in UTF-8 to both programs (wine, run in a UTF-8
// locale, hands zenota.exe their UTF-16). None is a digit, a sign or a
// switch to the Linux program, so zenota.exe must not read a look-alike
// into them either.
TEST(SameBytes, ArgumentsBeyondAscii) {
  expect_same_bytes({
      {"a symbol as the day", words("\u263A 2 2001 17 0 13.97 1")},
      {"a fullwidth solidus before a letter", words("\uFF0Fx 2 2001 17 0 13.97 1")},
      {"fullwidth digits as the day", words("\uFF12\uFF10 2 2001 17 0 13.97 1")},
      {"a fullwidth question mark", words("\uFF1F 2 2001 17 0 13.97 1")},
      {"a fullwidth dollar before hexadecimal digits", words("\uFF0414 2 2001 17 0 13.97 1")},
      {"a fullwidth minus on the longitude", words("20 2 2001 17 0 \uFF0D13.97 1")},
      {"a fullwidth e in the longitude's exponent", words("20 2 2001 17 0 1.397\uFF451 1")},
      {"a fullwidth digit after the rows", words("20 2 2001 17 0 13.97 1\uFF15")},
      {"a letter of the code page", words("\u00E9 2 2001 17 0 13.97 1")},
      {"a superscript two", words("2\u00B2 2 2001 17 0 13.97 1")},
      {"a no-break space before the day", words("\u00A020 2 2001 17 0 13.97 1")},
      {"a character beyond the 16-bit range", words("\U0001F600 2 2001 17 0 13.97 1")},
  });
}

TEST(SameBytes, Screens) {
  expect_same_bytes({
      {"? with arguments", words("? 20 2 2001 17 00 13.97 145")},
      {"/h", {"/h"}},
      {"--help", {"--help"}},
      {"--version with arguments", words("--version 20 2 2001")},
  });
}

}  // namespace
}  // namespace zenota::e2e
