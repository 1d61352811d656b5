// The table writer, its file read back whole and watched on disk while it
// is written.

#include "table/table_writer.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "common/title.hpp"
#include "support/scratch_current_directory.hpp"
#include "table/number_format.hpp"
#include "table/table_layout.hpp"

namespace zenota {
namespace {

namespace fs = std::filesystem;
using table_layout::kBlockSize;
using table_layout::kFileName;

// Each test runs in a fresh current directory.
class TableWriterTest : public testing_support::ScratchCurrentDirectory {
 protected:
  static std::string file_text() {
    std::ifstream in(kFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::uintmax_t size_on_disk() { return fs::file_size(kFileName); }
};

RunParameters worked_example() {
  RunParameters p;
  p.den = Real{20};
  p.mesic = Real{2};
  p.rok = Real{2001};
  p.hodina = 17;
  p.minuta = 0;
  p.zemepisna_delka = Real{13.97L};
  p.cyklu = 145;
  return p;
}

struct RowCase {
  std::uint8_t hodina, minuta;
  int hours, minutes, seconds;
  const char* text;  // without its CR LF
};

SiderealTime sidereal(const RowCase& c) {
  return {Real{static_cast<long double>(c.hours)}, Real{static_cast<long double>(c.minutes)},
          Real{static_cast<long double>(c.seconds)}};
}

// Rows of 17, 18 and 19 bytes: each block boundary is met exactly once a
// row ends right on it, and crossed at many offsets otherwise.
TEST_F(TableWriterTest, TextReachesTheFileInWholeBlocksUntilClosed) {
  const RowCase cases[] = {
      {17, 0, 3, 58, 40, "17: 0   3:58:40"},
      {9, 50, 12, 7, 9, " 9:50  12: 7: 9"},
      {100, 5, 0, 0, 0, "100: 5   0: 0: 0"},
      {255, 255, 23, 59, 59, "255:255  23:59:59"},
  };
  std::string expected = std::string(kTitleLine) +
                         "\r\n"
                         "Datum: 20.2.2001, Zemepisna delka=13.97\r\n"
                         "\r\n"
                         "  UT   Mistni hvezdny cas\r\n";

  TableWriter table;
  table.open();
  EXPECT_EQ(size_on_disk(), 0U);
  table.write_header(worked_example());
  EXPECT_EQ(size_on_disk(), expected.size() / kBlockSize * kBlockSize);

  int boundaries_met = 0;
  for (int row = 0; row < 60; ++row) {
    // The row that ends on the next boundary, if one does; else by turns.
    const std::size_t to_boundary = kBlockSize - expected.size() % kBlockSize;
    const RowCase* chosen = &cases[row % 4];
    for (const RowCase& c : cases) {
      if (std::string_view(c.text).size() + 2 == to_boundary) chosen = &c;
    }
    SCOPED_TRACE(::testing::Message() << "row " << row << ": " << chosen->text);
    table.write_row(chosen->hodina, chosen->minuta, sidereal(*chosen));
    expected += chosen->text;
    expected += "\r\n";
    if (expected.size() % kBlockSize == 0) ++boundaries_met;
    // A block is written as soon as it is full, and only then.
    EXPECT_EQ(size_on_disk(), expected.size() / kBlockSize * kBlockSize)
        << "after " << expected.size() << " bytes";
  }
  EXPECT_GE(boundaries_met, 2);
  ASSERT_NE(expected.size() % kBlockSize, 0U) << "a rest is left for close";
  table.close();
  EXPECT_EQ(file_text(), expected);
}

// Every value a row field can take, against the field formats themselves
// (the writer keeps their texts rather than forming them per row).
TEST_F(TableWriterTest, RowIsItsFieldFormatsJoined) {
  std::string expected;
  TableWriter table;
  table.open();
  for (int v = 0; v < 256; ++v) {
    const auto clock = static_cast<std::uint8_t>(v);
    const SiderealTime t{Real{static_cast<long double>(v % 24)},
                         Real{static_cast<long double>(v % 60)},
                         Real{static_cast<long double>(59 - v % 60)}};
    table.write_row(clock, static_cast<std::uint8_t>(255 - v), t);
    expected += format_integer(v, 2) + ":" + format_integer(255 - v, 2) + "  " +
                format_real(t.hours, 2, 0) + ":" + format_real(t.minutes, 2, 0) + ":" +
                format_real(t.seconds, 2, 0) + "\r\n";
  }
  table.close();
  EXPECT_EQ(file_text(), expected);
}

// A SiderealTime outside a time of day (which compute_sidereal_time never
// gives) is still written by the field formats.
TEST_F(TableWriterTest, ValuesOutsideATimeOfDayAreWrittenAsTheyCome) {
  TableWriter table;
  table.open();
  table.write_row(9, 0, {Real{100}, Real{7.5L}, Real{60}});
  table.write_row(9, 10, {Real{-1}, Real{0.25L}, Real{59}});
  table.close();
  EXPECT_EQ(file_text(), " 9: 0  100: 8:60\r\n 9:10  -1: 0:59\r\n");
}

TEST_F(TableWriterTest, ExistingFileIsTruncated) {
  {
    std::ofstream old(kFileName, std::ios::binary);
    old << std::string(5000, 'x');
  }
  TableWriter table;
  table.open();
  table.write_row(17, 0, sidereal({17, 0, 3, 58, 40, ""}));
  table.close();
  EXPECT_EQ(file_text(), "17: 0   3:58:40\r\n");
}

}  // namespace
}  // namespace zenota
