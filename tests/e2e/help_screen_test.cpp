// The help switch of the built program: the usage screen and nothing else.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/title.hpp"
#include "program_process.hpp"
#include "support/scratch_directory.hpp"
#include "table/table_layout.hpp"
#include "table_text.hpp"

namespace zenota::e2e {

using testing_support::read_file;
using testing_support::ScratchDirectory;
using testing_support::write_file;
namespace {

using table_layout::kFileName;

// A first argument of exactly "?" or "--help", or one that begins with "/",
// shows the six lines, whatever follows; no file is created or changed.
TEST(HelpScreen, SixLinesAndNoTable) {
  const std::vector<std::vector<std::string>> cases = {
      {"?"},
      {"?", "20", "2", "2001", "17", "00", "13.97", "145"},
      {"/"},
      {"/h"},
      {"/?"},
      {"--help"},
      {"--help", "20", "2", "2001"},
  };
  const std::string previous = "an earlier table\r\n";
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::Message() << "first argument " << args[0] << " of " << args.size());
    {
      const TableRun run = run_in_fresh_directory(args);
      EXPECT_EQ(run.process.setup_error, "");
      EXPECT_EQ(run.process.exit_status, 0);
      EXPECT_EQ(run.process.output, help_screen());
      EXPECT_FALSE(run.table.has_value());
    }
    {
      const ScratchDirectory dir;
      write_file(dir / kFileName, previous);
      const ProgramResult result = run_program(args, {dir.path()});
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(result.output, help_screen());
      EXPECT_EQ(read_file(dir / kFileName), previous);
    }
  }
}

// "--version" first shows the program's name and version, the title line
// and the licence, whatever follows; no file is created or changed.
TEST(VersionScreen, NameVersionTitleAndLicence) {
  const ScratchDirectory dir;
  const std::string previous = "an earlier table\r\n";
  write_file(dir / kFileName, previous);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"--version", "20", "2", "2001"}}) {
    SCOPED_TRACE(args.size());
    const ProgramResult result = run_program(args, {dir.path()});
    EXPECT_EQ(result.exit_status, 0);
    const std::vector<std::string> lines = lines_of(result.output);
    ASSERT_EQ(lines.size(), 3U) << result.output;
    EXPECT_EQ(lines[0], "zenota " ZENOTA_VERSION);
    EXPECT_EQ(lines[1], kTitleLine);
    EXPECT_NE(lines[2].find("MIT"), std::string::npos) << lines[2];
    // The licence by its name alone: the installed program has no LICENSE
    // file beside it.
    EXPECT_EQ(lines[2].find("LICENSE"), std::string::npos) << lines[2];
    EXPECT_EQ(read_file(dir / kFileName), previous);
  }
}

// Only "?" and "--help" themselves and a leading "/" are the switch, and only
// "--version" itself the other; anything else is read as den and makes a
// table.
TEST(HelpScreen, LookalikesAreReadAsTheDay) {
  for (const char* first : {"-?", "?x", "\\?", "-h", "--help=1", "-help", "--versio", "-v"}) {
    SCOPED_TRACE(first);
    const TableRun run = run_in_fresh_directory({first, "2", "2001", "17"});
    EXPECT_EQ(run.process.exit_status, 0);
    EXPECT_EQ(run.process.output, "");
    ASSERT_TRUE(run.table.has_value());
    const std::vector<std::string> lines = lines_of(*run.table);
    ASSERT_EQ(lines.size(), 4U + 145U);
    EXPECT_EQ(lines[1], "Datum: 0.2.2001, Zemepisna delka=13.97");
  }
}

// Console writes do not fail the program: with nobody left to read its
// standard output it still ends as it would have.
TEST(BrokenPipe, ConsoleWritesDoNotFail) {
  const struct {
    const char* args;
    int status;
  } cases[] = {
      {"?", 0},
      {"20 2 2001 300", 201},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ScratchDirectory dir;
    const ProgramResult result = run_program(
        words(c.args), RunOptions{.directory = dir.path(), .output = Output::closed_pipe});
    EXPECT_EQ(result.setup_error, "");
    EXPECT_EQ(result.signal, 0) << "ended by a signal";
    EXPECT_EQ(result.exit_status, c.status);
  }
}

}  // namespace
}  // namespace zenota::e2e
