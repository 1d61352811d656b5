// The sidereal clock: at every row instant of a table the row's time (the
// table itself written by the row loop, long runs and odd parameters
// among them), every second in between against ERFA, and its whole range.

#include "sidereal/sidereal_clock.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.hpp"
#include "run/first_row_instant.hpp"
#include "run/read_run_parameters.hpp"
#include "run/write_rows.hpp"
#include "sidereal/time_of_day.hpp"
#include "support/fixed_clock.hpp"
#include "support/memory_file_access.hpp"
#include "support/near_ties.hpp"
#include "table/block_file.hpp"
#include "table/table_layout.hpp"

#if ZENOTA_HAVE_ERFA
#include <erfa.h>
#include <erfam.h>
#endif

namespace zenota {
namespace {

using testing_support::MemoryFileAccess;

struct Row {
  int hodina, minuta;
  std::int32_t sidereal_seconds;
};

// The rows write_rows writes for p, read back from its text.
std::vector<Row> table_rows(const RunParameters& p) {
  MemoryFileAccess files;
  BlockFile file(table_layout::kFileName, files);
  file.open();
  write_rows(p, file);
  file.close();
  std::vector<Row> rows;
  std::istringstream lines(files.bytes());
  for (std::string line; std::getline(lines, line);) {
    for (char& c : line) {
      if (c == ':') c = ' ';
    }
    std::istringstream fields(line);
    Row row{};
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    fields >> row.hodina >> row.minuta >> hours >> minutes >> seconds;
    row.sidereal_seconds = (hours * 60 + minutes) * 60 + seconds;
    rows.push_back(row);
  }
  return rows;
}

// Every row of the run of `args` at the instant first_row_instant gives it
// (row i at 600 i seconds after the first): the clock there shows the row's
// time, and the instant's clock time is the row's UT (the first row's hour
// taken modulo a day).
void expect_clock_shows_rows(std::vector<std::string_view> args) {
  std::string described;
  for (const std::string_view a : args) described += std::string(a) + " ";
  SCOPED_TRACE(described);
  const ClockSource clock = testing_support::fixed_clock({});
  const RunParameters p = read_run_parameters(args, clock);
  const FirstRowInstant first = first_row_instant(args, clock);
  ASSERT_EQ(first.kind, FirstRowInstant::Kind::instant);
  const std::vector<Row> rows = table_rows(p);
  ASSERT_EQ(rows.size(), p.cyklu);
  const Extended longitude = longitude_hours(p.zemepisna_delka);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::int64_t at = first.ut_seconds + static_cast<std::int64_t>(i) * 600;
    const std::int64_t second_of_day = ((at % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    ASSERT_EQ(second_of_day, (rows[i].hodina * 60 + rows[i].minuta) * 60 % kSecondsPerDay)
        << "row " << i;
    ASSERT_EQ(sidereal_seconds_at(at, longitude), rows[i].sidereal_seconds) << "row " << i;
  }
}

TEST(SiderealClock, ShowsEveryRowOfTablesAtTheirInstants) {
  const std::vector<std::vector<std::string_view>> runs = {
      {"20", "2", "2001", "17", "00", "13.97", "145"},
      // 455 days from a start minute of 7, longitude just short of -180
      {"1", "1", "2001", "0", "7", "-179.99", "65535"},
      // 65535 rows across the leap day of 2000 from a western longitude
      {"1", "1", "2000", "12", "3", "-71.5", "65535"},
      // day 32 of January, a longitude beyond 360 (every row by the chain)
      {"32", "1", "2001", "0", "0", "400", "300"},
      // month 13 within 1800..2099 and beyond it, month 0 before 1800
      {"1", "13", "2001", "0", "0", "-725.5", "200"},
      {"1", "13", "2150", "23", "50", "14.42", "200"},
      {"1", "0", "1799", "12", "0", "90", "300"},
      // day 0 of March of a leap year; the first of 1970; across 1970
      {"0", "3", "2000", "5", "5", "0", "300"},
      {"1", "1", "1970", "0", "0", "0", "145"},
      {"31", "12", "1969", "23", "0", "15", "145"},
      // far years, a longitude of 1e30 degrees
      {"1", "1", "-4000", "0", "0", "1e30", "150"},
      {"15", "6", "250000", "0", "0", "-0.001", "150"},
      {"1", "1", "-200000", "6", "0", "-13", "150"},
      // a first row with a clock beyond the day: 30:00 and 0:75 (see
      // sidereal_clock.hpp; these are no ties)
      {"31", "1", "2001", "30", "0", "0", "3"},
      {"29", "2", "1900", "0", "75", "13.97", "150"},
  };
  for (const auto& args : runs) expect_clock_shows_rows(args);
}

// The rows nearest a rounding tie that sweeps of whole runs found: the clock
// decides them as the table does.
TEST(SiderealClock, ShowsTheRowsNearestATie) {
  for (const RunParameters& near : testing_support::kNearTies) {
    const std::string den = std::to_string(static_cast<int>(near.den.as_double()));
    const std::string mesic = std::to_string(static_cast<int>(near.mesic.as_double()));
    const std::string rok = std::to_string(static_cast<int>(near.rok.as_double()));
    const std::string hodina = std::to_string(near.hodina);
    const std::string minuta = std::to_string(near.minuta);
    std::ostringstream longitude;
    longitude.precision(17);
    longitude << near.zemepisna_delka.as_double();
    const std::string delka = longitude.str();
    expect_clock_shows_rows({den, mesic, rok, hodina, minuta, delka, "3"});
  }
}

// Between the rows the clock counts on: every second it steps by one
// sidereal second, or by two where it gains one (about 237 times a day),
// midnights included; a clock that ignored the seconds of the minute would
// stand still.
TEST(SiderealClock, StepsOneOrTwoSecondsEverySecond) {
  const Extended longitude = longitude_hours(Real{13.97L});
  for (const std::int64_t day : {std::int64_t{11370}, std::int64_t{-99'999'990},
                                 std::int64_t{99'999'000}, std::int64_t{-1}}) {
    SCOPED_TRACE(day);
    int gains = 0;
    std::int32_t before = sidereal_seconds_at(day * kSecondsPerDay - 1, longitude);
    for (std::int64_t s = day * kSecondsPerDay; s <= (day + 1) * kSecondsPerDay; ++s) {
      const std::int32_t now = sidereal_seconds_at(s, longitude);
      const std::int32_t step = (now - before + kSecondsPerDay) % kSecondsPerDay;
      ASSERT_TRUE(step == 1 || step == 2) << "at " << s << ": " << before << " to " << now;
      gains += step - 1;
      before = now;
    }
    EXPECT_GE(gains, 236);
    EXPECT_LE(gains, 237);
  }
}

#if ZENOTA_HAVE_ERFA
// At random seconds from 1800 to 2200, at random longitudes: ERFA's IAU 1982
// GMST (UT1 = UT) plus the longitude, rounded to the second, leaving out
// the instants within 1e-4 s of a tie.
TEST(SiderealClock, AgreesWithErfaGmst82EverySecond) {
  std::mt19937_64 random(24);
  std::uniform_int_distribution<std::int64_t> instant(-5'364'662'400, 7'258'118'400);
  std::uniform_real_distribution<double> degrees(-180, 180);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t s = instant(random);
    const Real zemepisna_delka{degrees(random)};
    const double days = std::floor(static_cast<double>(s) / kSecondsPerDay);
    const double fraction = (static_cast<double>(s) - days * kSecondsPerDay) / kSecondsPerDay;
    const long double gmst = eraGmst82(2440587.5 + days, fraction) * 43200.0L / ERFA_DPI;
    long double lst = gmst + zemepisna_delka.as_double() * 240.0L;
    lst -= 86400.0L * std::floor(lst / 86400.0L);
    if (std::fabs(lst - std::floor(lst) - 0.5L) < 1e-4L) continue;
    const auto expected = static_cast<std::int32_t>(std::floor(lst + 0.5L)) % kSecondsPerDay;
    ASSERT_EQ(sidereal_seconds_at(s, longitude_hours(zemepisna_delka)), expected) << "at " << s;
    ++compared;
  }
  EXPECT_GT(compared, 19900);
}
#endif

// The whole range, at its ends and beyond the stored longitudes' usual
// range, gives a time of day and never fails (a failure would end the test).
TEST(SiderealClock, GivesATimeOfDayOverItsWholeRange) {
  for (const std::int64_t s : {-kClockSecondsLimit, kClockSecondsLimit, std::int64_t{0}}) {
    for (const long double degrees : {0.0L, -1.7e38L, 1.7e38L, 1e-38L}) {
      const std::int32_t t = sidereal_seconds_at(s, longitude_hours(Real{degrees}));
      EXPECT_GE(t, 0);
      EXPECT_LT(t, kSecondsPerDay);
    }
  }
}

}  // namespace
}  // namespace zenota
