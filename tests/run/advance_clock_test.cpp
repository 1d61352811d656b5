#include "run/advance_clock.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/death_test_output.hpp"
#include "support/run_parameters.hpp"

namespace zenota {
namespace {

// A record at hodina:minuta UT of day den; the clock step changes no other
// field.
RunParameters clock_at(int hodina, int minuta, long double den) {
  return testing_support::run_parameters(den, 2, 2001, hodina, minuta, 13.5L);
}

TEST(AdvanceClock, OneStepCarriesIntoHourAndDay) {
  struct Case {
    int hodina, minuta;
    long double den;
    int expected_hodina, expected_minuta;
    long double expected_den;
  };
  const std::vector<Case> cases = {
      {17, 0, 20, 17, 10, 20},      {17, 49, 20, 17, 59, 20},
      {17, 50, 20, 18, 0, 20},      {23, 55, 20, 0, 5, 21},
      {23, 50, 20.5L, 0, 0, 21.5L}, {30, 0, 20, 6, 10, 21},  // an hour given above 23
      {47, 0, 20, 23, 10, 21},                               // one day carried, not two
      {48, 0, 20, 0, 10, 22},                                // two days
      {0, 75, 20, 1, 25, 20},                                // a minute given above 59
      {0, 245, 20, 4, 15, 20},    // the largest minute that can step: 255 carries four hours
      {253, 110, 20, 15, 0, 30},  // two hours carried to 255, then ten days
      {255, 49, 1, 15, 59, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.hodina << ":" << c.minuta << " on day "
                                      << static_cast<double>(c.den));
    RunParameters p = clock_at(c.hodina, c.minuta, c.den);
    advance_clock(p);
    EXPECT_EQ(p.hodina, c.expected_hodina);
    EXPECT_EQ(p.minuta, c.expected_minuta);
    EXPECT_EQ(p.den.as_double(), c.expected_den);
    EXPECT_EQ(p.mesic.as_double(), 2.0L);
    EXPECT_EQ(p.rok.as_double(), 2001.0L);
    EXPECT_EQ(p.zemepisna_delka.as_double(), 13.5L);
    EXPECT_EQ(p.cyklu, 145);
  }
}

TEST(AdvanceClock, DefaultRunSpansOneDayInTenMinuteSteps) {
  // 145 rows from 17:00 on the 20th: the clock advances 144 times between
  // them, each time by exactly ten minutes of elapsed time.
  RunParameters p = clock_at(17, 0, 20);
  const auto elapsed = [&p] { return p.den.as_double() * 1440 + p.hodina * 60 + p.minuta; };
  const long double start = elapsed();
  for (int row = 2; row <= 145; ++row) {
    advance_clock(p);
    ASSERT_EQ(elapsed() - start, (row - 1) * 10.0L) << "row " << row;
    ASSERT_LT(p.hodina, 24) << "row " << row;
    ASSERT_LT(p.minuta, 60) << "row " << row;
    if (row == 43) {
      EXPECT_EQ(p.hodina, 0);
      EXPECT_EQ(p.minuta, 0);
      EXPECT_EQ(p.den.as_double(), 21.0L);
    }
  }
  EXPECT_EQ(p.hodina, 17);
  EXPECT_EQ(p.minuta, 0);
  EXPECT_EQ(p.den.as_double(), 21.0L);
}

void expect_step_failure(int hodina, int minuta, const char* message) {
  SCOPED_TRACE(::testing::Message() << "from " << hodina << ":" << minuta);
  EXPECT_EXIT(
      {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        RunParameters p = clock_at(hodina, minuta, 20);
        advance_clock(p);
      },
      ::testing::ExitedWithCode(201), message);
}

TEST(AdvanceClockDeathTest, FieldsBeyond255FailBeforeTheyAreStored) {
  expect_step_failure(0, 246, "^Runtime error 201 at 0003:0001\\." ZENOTA_CAPTURED_LINE_END "$");
  expect_step_failure(17, 255, "^Runtime error 201 at 0003:0001\\." ZENOTA_CAPTURED_LINE_END "$");
  // The first carry reaches 255, the second would be 256.
  expect_step_failure(254, 110, "^Runtime error 201 at 0003:0002\\." ZENOTA_CAPTURED_LINE_END "$");
  expect_step_failure(255, 50, "^Runtime error 201 at 0003:0002\\." ZENOTA_CAPTURED_LINE_END "$");
}

}  // namespace
}  // namespace zenota
