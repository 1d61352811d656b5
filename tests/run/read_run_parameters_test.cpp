#include "run/read_run_parameters.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/death_test_output.hpp"
#include "support/fixed_clock.hpp"

namespace zenota {
namespace {

using Args = std::vector<std::string_view>;

// The stored value nearest 13.9666666: 13.9666666 * 2^36 = 959782020498.168...
// (exact decimal arithmetic), rounded to 959782020498 = 0xDF77776592, a
// 40-bit significand.
constexpr long double kStoredDefaultLongitude = 0x1.beeeeecb24p+3L;

// 20 February 2001, 17 h.
constexpr ClockReading kReading{.day = 20, .month = 2, .year = 2001, .hour = 17};

struct Expected {
  long double den, mesic, rok;
  int hodina, minuta;
  long double zemepisna_delka;
  int cyklu;
  int clock_reads;
};

TEST(ReadRunParameters, FieldsFromArgumentsClockAndDefaults) {
  struct Case {
    Args args;
    Expected expected;
  };
  const std::vector<Case> cases = {
      {{}, {20, 2, 2001, 17, 0, kStoredDefaultLongitude, 145, 1}},
      {{"5"}, {5, 0, 0, 17, 0, kStoredDefaultLongitude, 145, 1}},
      {{"5", "6"}, {5, 6, 0, 17, 0, kStoredDefaultLongitude, 145, 1}},
      {{"5", "6", "1999"}, {5, 6, 1999, 17, 0, kStoredDefaultLongitude, 145, 1}},
      {{"5", "6", "1999", "8"}, {5, 6, 1999, 8, 0, kStoredDefaultLongitude, 145, 0}},
      {{"5", "6", "1999", "8", "9"}, {5, 6, 1999, 8, 9, kStoredDefaultLongitude, 145, 0}},
      {{"20", "2", "2001", "17", "00", "-12.5"}, {20, 2, 2001, 17, 0, -12.5, 145, 0}},
      {{"20", "2", "2001", "17", "00", "0.25", "3"}, {20, 2, 2001, 17, 0, 0.25, 3, 0}},
      // An eighth argument is not read, not even to fail.
      {{"20", "2", "2001", "17", "00", "0.25", "3", "2e38"}, {20, 2, 2001, 17, 0, 0.25, 3, 0}},
      // Text that is not a number converts to 0 and the run goes on.
      {{"1", "1", "2000", "x"}, {1, 1, 2000, 0, 0, kStoredDefaultLongitude, 145, 0}},
      {{"20", "?", "$7D1"}, {20, 0, 0, 17, 0, kStoredDefaultLongitude, 145, 1}},
      {{"1e4933", "-2.5", "1e-4940"}, {0, -2.5, 0, 17, 0, kStoredDefaultLongitude, 145, 1}},
      // The extremes of the integer fields, in hexadecimal.
      {{"1", "1", "2000", "$FF", "$ff", "0", "$FFFF"}, {1, 1, 2000, 255, 255, 0, 65535, 0}},
      {{"1", "1", "2000", "0", "0", "0", "0"}, {1, 1, 2000, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.args.size() << " arguments");
    const RunParameters p = read_run_parameters(c.args, testing_support::fixed_clock(kReading));
    const Expected& e = c.expected;
    EXPECT_EQ(p.den.as_double(), e.den);
    EXPECT_EQ(p.mesic.as_double(), e.mesic);
    EXPECT_EQ(p.rok.as_double(), e.rok);
    EXPECT_EQ(p.hodina, e.hodina);
    EXPECT_EQ(p.minuta, e.minuta);
    EXPECT_EQ(p.zemepisna_delka.as_double(), e.zemepisna_delka);
    EXPECT_EQ(p.cyklu, e.cyklu);
    EXPECT_EQ(testing_support::fixed_clock_reads(), e.clock_reads);
  }
}

// Runs read_run_parameters in a child with its standard output sent to
// standard error, so that the whole failure message can be matched.
void expect_failure(const Args& args, int number, const std::string& message) {
  SCOPED_TRACE(::testing::Message() << args.size() << " arguments, expecting " << message);
  const ClockSource clock = [] { return kReading; };
  std::string pattern = "^";
  for (const char c : message) {
    if (c == '.') pattern += '\\';
    pattern += c;
  }
  pattern += ZENOTA_CAPTURED_LINE_END "$";
  EXPECT_EXIT(
      {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        read_run_parameters(args, clock);
      },
      ::testing::ExitedWithCode(number), pattern);
}

// Each failing field ends the run with its number, located at its position;
// the first failing field is the one reported.
TEST(ReadRunParametersDeathTest, FailingFieldEndsTheRunAtItsPosition) {
  const struct {
    Args args;
    int number;
    const char* message;
  } cases[] = {
      // Integers outside their field's range.
      {{"1", "1", "2000", "300"}, 201, "Runtime error 201 at 0002:0004."},
      {{"1", "1", "2000", "-1"}, 201, "Runtime error 201 at 0002:0004."},
      {{"1", "1", "2000", "$100"}, 201, "Runtime error 201 at 0002:0004."},
      {{"1", "1", "2000", "0", "256"}, 201, "Runtime error 201 at 0002:0005."},
      {{"1", "1", "2000", "0", "0", "0", "65536"}, 201, "Runtime error 201 at 0002:0007."},
      {{"1", "1", "2000", "0", "0", "0", "-1"}, 201, "Runtime error 201 at 0002:0007."},
      // Reals beyond the stored range.
      {{"2e38"}, 205, "Runtime error 205 at 0002:0001."},
      {{"1", "-2e38"}, 205, "Runtime error 205 at 0002:0002."},
      // Fine for long double, far too large to store.
      {{"1", "1", "1e4932"}, 205, "Runtime error 205 at 0002:0003."},
      {{"1", "1", "2000", "0", "0", "1e39"}, 205, "Runtime error 205 at 0002:0006."},
      // More than one failing field: the first ends the run.
      {{"2e38", "x", "2e38", "300"}, 205, "Runtime error 205 at 0002:0001."},
      {{"1", "1", "2000", "300", "300"}, 201, "Runtime error 201 at 0002:0004."},
      {{"1", "1", "2000", "0", "300", "2e38", "70000"}, 201, "Runtime error 201 at 0002:0005."},
  };
  for (const auto& c : cases) expect_failure(c.args, c.number, c.message);
}

}  // namespace
}  // namespace zenota
