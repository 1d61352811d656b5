/*
 * Carries out one run: a help or version switch prints its screen and returns 0; otherwise the
 * arguments are read, the screen cleared and the table file written through BlockFile.
 */
#include "run/run.hpp"

#include "common/run_parameters.hpp"
#include "platform/platform.hpp"
#include "run/help.hpp"
#include "run/read_run_parameters.hpp"
#include "run/write_rows.hpp"
#include "table/block_file.hpp"
#include "table/table_header.hpp"
#include "table/table_layout.hpp"

namespace zenota {

int run_zenota(std::span<const std::string_view> args, const ClockSource& clock,
               FileAccess& files) {
  if (help_requested(args)) {
    print_help();
    return 0;
  }
  if (version_requested(args)) {
    print_version();
    return 0;
  }
  // Must stay ahead of clear_screen and open: a failure here ends the process with screen and file
  // untouched.
  const RunParameters p = read_run_parameters(args, clock);
  platform::clear_screen();
  BlockFile table(table_layout::kFileName, files);
  table.open();
  table.put(table_header(p));  // formed whole first: an early end meanwhile finds nothing of it
  write_rows(p, table);
  table.close();
  return 0;
}

}  // namespace zenota
