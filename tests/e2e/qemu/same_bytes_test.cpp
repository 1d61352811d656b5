// The cross-built program under qemu, and the web build under node as the
// page runs it (tests/e2e/node builds this file too), against this
// machine's own build: for every argument set the same zenota.txt (or
// none), the same bytes on standard output and the same exit status. The
// sets are those shared with the comparison under wine (same_bytes.hpp),
// an argument longer than a Windows command line holds, a few hundred
// random tables, and the tables whose first row lies nearest to a rounding
// tie of the seconds, where a difference in any rounding of the evaluation
// format would show first.

#include "same_bytes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/real.hpp"
#include "program_process.hpp"
#include "run/argument_conversion.hpp"
#include "sidereal/greenwich_sidereal_time_at_0h.hpp"
#include "sidereal/reduce_to_day.hpp"
#include "sidereal/time_of_day.hpp"
#include "table_text.hpp"

namespace zenota::e2e {
namespace {

void expect_same_bytes(const std::vector<ArgumentSet>& sets) {
  expect_same_bytes_as(ZENOTA_NATIVE_PROGRAM, sets);
}

TEST(SameBytes, SharedCases) { expect_same_bytes(shared_argument_sets()); }

// Beside the shared cases: a fraction far longer than a Windows command line
// could hold.
TEST(SameBytes, LongArguments) {
  expect_same_bytes({
      {"a fraction of 131000 digits",
       {"20", "2", "2001", "17", "0", "13." + std::string(131000, '9'), "10"}},
  });
}

// Random date, clock time, longitude (up to ten decimals) and rows.
struct RandomTable {
  std::mt19937_64 random;
  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  ArgumentSet next() {
    char longitude[40];
    std::snprintf(longitude, sizeof longitude, "%s%d.%0*d", uniform(0, 1) != 0 ? "-" : "",
                  uniform(0, 179), 6, uniform(0, 999999));
    std::vector<std::string> args = {
        std::to_string(uniform(1, 31)),      std::to_string(uniform(1, 12)),
        std::to_string(uniform(1600, 2500)), std::to_string(uniform(0, 23)),
        std::to_string(uniform(0, 59)),      longitude};
    args.push_back(std::to_string(uniform(1, 300)));
    std::string what;
    for (const std::string& a : args) what += a + " ";
    return {what, args};
  }
};

TEST(SameBytes, RandomTables) {
  RandomTable tables{std::mt19937_64(14)};
  std::vector<ArgumentSet> sets;
  for (int i = 0; i < 200; ++i) sets.push_back(tables.next());
  expect_same_bytes(sets);
}

// How far the first row's seconds, unrounded, lie from a tie: the chain of
// stores worked out with this build's own program code.
double distance_from_tie(const std::vector<std::string>& args) {
  const Real den{convert_real_argument(args[0])};
  const Real mesic{convert_real_argument(args[1])};
  const Real rok{convert_real_argument(args[2])};
  const auto hodina = static_cast<std::uint8_t>(convert_integer_argument(args[3]));
  const auto minuta = static_cast<std::uint8_t>(convert_integer_argument(args[4]));
  const Real longitude{convert_real_argument(args[5])};
  const Real gmst0 = greenwich_sidereal_time_at_0h(den, mesic, rok);
  const Real gmst{gmst0 + ut_sidereal_hours(hodina, minuta)};
  const Real lst = reduce_to_day(Real{gmst + longitude_hours(longitude)});
  const double seconds = lst.as_double() * 3600;  // exact
  return std::fabs(seconds - std::floor(seconds) - 0.5);
}

TEST(SameBytes, TablesNearestToATieOfTheSeconds) {
  RandomTable tables{std::mt19937_64(1414)};
  std::vector<std::pair<double, ArgumentSet>> candidates;
  for (int i = 0; i < 200000; ++i) {
    ArgumentSet set = tables.next();
    set.args.back() = "1";
    candidates.emplace_back(distance_from_tie(set.args), set);
  }
  constexpr std::size_t kNearest = 100;
  std::partial_sort(candidates.begin(), candidates.begin() + kNearest, candidates.end(),
                    [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ArgumentSet> sets;
  for (std::size_t i = 0; i < kNearest; ++i) {
    const auto& [distance, set] = candidates[i];
    sets.push_back({set.what + "(" + std::to_string(distance) + " s from a tie)", set.args});
  }
  expect_same_bytes(sets);
}

}  // namespace
}  // namespace zenota::e2e
