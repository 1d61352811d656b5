#include "run/run.hpp"

#include <cstdint>

#include "common/run_parameters.hpp"
#include "platform/platform.hpp"
#include "run/advance_clock.hpp"
#include "run/help.hpp"
#include "run/read_run_parameters.hpp"
#include "sidereal/run_sidereal_time.hpp"
#include "table/table_writer.hpp"

namespace zenota {
namespace {

// The rows of the table: each the sidereal time of the record's instant,
// then the ten-minute clock step.
void write_rows(RunParameters& p, TableWriter& table) {
  const std::uint16_t rows = p.cyklu;
  RunSiderealTime sidereal;
  for (std::uint32_t row = 1; row <= rows; ++row) {
    table.write_row(p.hodina, p.minuta, sidereal.compute_sidereal_time(p));
    advance_clock(p);
  }
}

}  // namespace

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
