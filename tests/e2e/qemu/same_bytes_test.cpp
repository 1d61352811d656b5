// The cross-built program under qemu against this machine's own build: for
// every argument set the same zenota.txt (or none), the same bytes on
// standard output and the same exit status. The sets are the worked
// example and its relatives, failures, screens and long arguments, a few
// hundred random tables, and the tables whose first row lies nearest to a
// rounding tie of the seconds, where a difference in any rounding of the
// evaluation format would show first.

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

TEST(SameBytes, ChosenTablesFailuresAndScreens) {
  const std::string zeros(4000, '0');
  expect_same_bytes({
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
      {"201: the clock step past 255", words("20 2 2001 17 246 13.97")},
      {"205: a longitude beyond Real", words("20 2 2001 17 0 1e39")},
      {"205: the date stage at the first row", words("20 2 1e37 17 0 13.97")},
      {"205: GMST at 0h beyond Real", words("1e21 2 2001 17 0 13.97 145")},
      {"hexadecimal fields", words("$14 $2 $7D1 $11 $0 13.97 $91")},
      {"4000 leading zeros on each",
       {zeros + "20", zeros + "2", zeros + "2001", zeros + "17", zeros + "0", zeros + "13.97",
        zeros + "145"}},
      {"a fraction of 131000 digits",
       {"20", "2", "2001", "17", "0", "13." + std::string(131000, '9'), "10"}},
      {"an exponent far below", {"20", "2", "2001", "17", "0", "0." + zeros + "1e4001", "10"}},
      {"?", {"?"}},
      {"--version", {"--version"}},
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
