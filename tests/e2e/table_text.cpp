/*
 * Turns the program's output and table file into strings and lists that tests can compare. Table
 * text is cut at each CR LF by lines_of, and rows_of builds on that to drop the header. Malformed
 * text or a missing golden file adds a non-fatal test failure and still returns a value, so the
 * calling test runs on. The functions share no state.
 */
#include "table_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "common/title.hpp"
#include "support/scratch_directory.hpp"
#include "table/table_layout.hpp"

namespace zenota::e2e {

using testing_support::read_file;
using testing_support::ScratchDirectory;

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find(kLineEnd);
    if (end == std::string_view::npos) {
      // The unterminated tail is reported but left out of the result; empty text gives no lines
      // and no failure.
      ADD_FAILURE() << "text does not end with CR LF: \"" << text << '"';
      break;
    }
    const std::string_view line = text.substr(0, end);
    if (line.find_first_of("\r\n") != std::string_view::npos) {
      ADD_FAILURE() << "stray CR or LF in line \"" << line << '"';
    }
    lines.emplace_back(line);
    text.remove_prefix(end + kLineEnd.size());
  }
  return lines;
}

std::vector<std::string> rows_of(std::string_view text) {
  constexpr std::size_t kHeaderLines = 4;
  std::vector<std::string> lines = lines_of(text);
  // Checked first because erasing four lines from a shorter vector would run past its end. Exactly
  // four lines give no rows and no failure.
  if (lines.size() < kHeaderLines) {
    ADD_FAILURE() << "only " << lines.size() << " lines, fewer than the header";
    return {};
  }
  lines.erase(lines.begin(), lines.begin() + kHeaderLines);
  return lines;
}

std::string worked_example_golden() {
  const std::optional<std::string> golden =
      read_file(std::string(ZENOTA_GOLDEN_DIR) + "/worked_example.txt");
  if (!golden) ADD_FAILURE() << "golden file missing in " << ZENOTA_GOLDEN_DIR;
  return golden.value_or("");
}

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  while (!line.empty()) {
    // Without a space, find gives npos, which min turns into the rest of the line. Two spaces in a
    // row give an empty word between them; a single trailing space adds none.
    const std::size_t end = std::min(line.find(' '), line.size());
    out.emplace_back(line.substr(0, end));
    line.remove_prefix(std::min(end + 1, line.size()));
  }
  return out;
}

TableRun run_in_fresh_directory(const std::vector<std::string>& args, Output output,
                                const std::string& program) {
  const ScratchDirectory dir;
  TableRun run;
  run.process =
      run_program(args, RunOptions{.directory = dir.path(), .program = program, .output = output});
  // Read while dir is still in scope; the result holds the contents, not a path.
  run.table = read_file(dir / table_layout::kFileName);
  return run;
}

std::string help_screen() {
  return std::string(kTitleLine) +
         "\r\n"
         "Zapisuje do souboru zenota.txt\r\n"
         "\r\n"
         "ZENOTA.EXE [den mesic rok] [hodina minuta (UT)] [zemepisna_delka] [cyklu]\r\n"
         "Priklad: ZENOTA.EXE 20 2 2001 17 00 13.97 145\r\n"
         "Bez parametru vypisuje mistni hvezdny cas pro dnesni den pro Vodar.\r\n";
}

std::string first_lines(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Searches from just past the previous CR LF: for "a\r\nb\r\n", end goes 0, 3, 6. With fewer
    // than count line ends, the whole text comes back, unterminated tail included.
    end = text.find(kLineEnd, end);
    if (end == std::string_view::npos) return std::string(text);
    end += kLineEnd.size();
  }
  return std::string(text.substr(0, end));
}

}  // namespace zenota::e2e
