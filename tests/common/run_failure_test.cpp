// The failure message and the process exit of report_run_failure.

#include "common/run_failure.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/death_test_output.hpp"

namespace zenota {
namespace {

// Checks the message text built from a number and a location directly, then the output and exit
// status of a process that ends through report_run_failure.
TEST(FormatRunFailure, NumberAndLocation) {
  // The number is padded to three decimal digits, area and location to four upper-case hexadecimal
  // ones: 5 gives 005, 0xABCD gives ABCD.
  const struct {
    int number;
    FailureLocation where;
    const char* expected;
  } cases[] = {
      {201, {FailureArea::argument, 4}, "Runtime error 201 at 0002:0004.\r\n"},
      {5, {FailureArea::table_create, 0}, "Runtime error 005 at 0005:0000.\r\n"},
      {101, {FailureArea::table_write, 0xABCD}, "Runtime error 101 at 0006:ABCD.\r\n"},
      {162, {FailureArea::table_close, 0xFFFF}, "Runtime error 162 at 0007:FFFF.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FailureMessage(c.number, c.where).text(), c.expected);
  }
}

TEST(ReportRunFailure, WritesTheMessageAndExitsWithTheNumber) {
  // The exit happens in a child process; the anchors ^ and $ demand that it prints nothing besides
  // the message.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        report_run_failure(150, FailureLocation{FailureArea::table_write, 3});
      },
      ::testing::ExitedWithCode(150),
      "^Runtime error 150 at 0006:0003\\." ZENOTA_CAPTURED_LINE_END "$");
}

}  // namespace
}  // namespace zenota
