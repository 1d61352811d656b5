// The run with a clock of the test's choosing, its table file in memory.

#include "run/run.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/fixed_clock.hpp"
#include "support/memory_file_access.hpp"
#include "support/scratch_current_directory.hpp"
#include "table/table_layout.hpp"

namespace zenota {
namespace {

namespace fs = std::filesystem;
using table_layout::kFileName;

class RunZenotaTest : public testing_support::ScratchCurrentDirectory {
 protected:
  // Runs, and takes the table it wrote: the one file it created and
  // closed, zenota.txt, and nothing on disk.
  static std::optional<std::string> run_and_take_table(const std::vector<std::string_view>& args,
                                                       const ClockSource& clock) {
    testing_support::MemoryFileAccess files;
    EXPECT_EQ(run_zenota(args, clock, files), 0);
    EXPECT_FALSE(fs::exists(kFileName));
    if (files.creates() == 0) return std::nullopt;
    EXPECT_EQ(files.creates(), 1);
    EXPECT_EQ(files.closes(), 1);
    EXPECT_EQ(files.name(), kFileName);
    return files.bytes();
  }
};

ClockReading must_not_be_read() {
  ADD_FAILURE() << "the clock was read";
  return {};
}

// The clock given to the run is the one that fills the date and the hour:
// the table equals the one of the same values given as arguments.
TEST_F(RunZenotaTest, GivenClockFillsDateAndHour) {
  const struct {
    ClockReading reading;
    std::vector<std::string_view> written_out;
  } cases[] = {
      {{.day = 31, .month = 12, .year = 1999, .hour = 23}, {"31", "12", "1999", "23"}},
      {{.day = 29, .month = 2, .year = 2024, .hour = 0}, {"29", "2", "2024", "0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.reading.day << "." << c.reading.month << "."
                                      << c.reading.year << " " << c.reading.hour << " h");
    const std::optional<std::string> from_clock =
        run_and_take_table({}, testing_support::fixed_clock(c.reading));
    EXPECT_EQ(testing_support::fixed_clock_reads(), 1);
    const std::optional<std::string> written_out =
        run_and_take_table(c.written_out, must_not_be_read);
    ASSERT_TRUE(from_clock.has_value());
    EXPECT_EQ(from_clock, written_out);
  }
}

TEST_F(RunZenotaTest, HelpReadsNoClockAndWritesNoFile) {
  testing::internal::CaptureStdout();
  const std::optional<std::string> table = run_and_take_table({"?"}, must_not_be_read);
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(table.has_value());
  EXPECT_TRUE(screen.starts_with("Vypocet mistniho hvezdneho casu, ")) << screen;
}

}  // namespace
}  // namespace zenota
