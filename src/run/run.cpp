#include "run/run.hpp"

#include "common/run_parameters.hpp"
#include "platform/platform.hpp"
#include "run/help.hpp"
#include "run/read_run_parameters.hpp"
#include "run/write_rows.hpp"
#include "table/table_writer.hpp"

namespace zenota {

int run_zenota(std::span<const std::string_view> args, const ClockSource& clock) {
  if (help_requested(args)) {
    print_help();
    return 0;
  }
  if (version_requested(args)) {
    print_version();
    return 0;
  }
  RunParameters p = read_run_parameters(args, clock);
  platform::clear_screen();
  TableWriter table;
  table.open();
  table.write_header(p);
  write_rows(p, table);
  table.close();
  return 0;
}

}  // namespace zenota
