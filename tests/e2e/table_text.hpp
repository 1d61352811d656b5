#pragma once
// Reading a table file back: its lines, and the expected files.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program_process.hpp"

namespace zenota::e2e {

// The lines of a text whose every line ends with CR LF, without their line
// ends. Adds a test failure when the text does not end with CR LF or holds a
// CR or LF anywhere else.
std::vector<std::string> lines_of(std::string_view text);

// The lines of a table file after its four header lines.
std::vector<std::string> rows_of(std::string_view text);

// The committed golden file of the worked example, 20 2 2001 17 00 13.97
// 145, derived by derive_golden.py from the published formulas.
std::string worked_example_golden();

// Splits a command line at single spaces: words("20 2 2001") is
// {"20", "2", "2001"}.
std::vector<std::string> words(std::string_view line);

// One run of the program in a fresh directory, and the zenota.txt it left.
struct TableRun {
  ProgramResult process;
  std::optional<std::string> table;  // nullopt when no file was created
};
// `program` as RunOptions::program.
TableRun run_in_fresh_directory(const std::vector<std::string>& args,
                                Output output = Output::captured, const std::string& program = {});

// The help screen as the program must write it: six lines, each with CR LF.
std::string help_screen();

// The first `count` lines of a text, each with its CR LF.
std::string first_lines(std::string_view text, std::size_t count);

}  // namespace zenota::e2e
