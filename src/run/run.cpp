#include "run/run.hpp"

#include <cstdint>

#include "common/run_parameters.hpp"
#include "platform/platform.hpp"
#include "run/advance_clock.hpp"
#include "run/help.hpp"
#include "run/read_run_parameters.hpp"
#include "sidereal/compute_sidereal_time.hpp"
#include "table/table_writer.hpp"

namespace zenota {
namespace {

// The rows of the table. compute_sidereal_time is pure and its date stage
// depends only on den, mesic and rok, of which only den changes during the
// run; so the date stage is computed again only when den has changed, and
// the results are those of compute_sidereal_time on the record, bit for bit.
// Nothing is computed before the first row, so a date stage that fails
// (205) fails at the first row, and with cyklu 0 not at all.
void write_rows(RunParameters& p, TableWriter& table) {
  const std::uint16_t rows = p.cyklu;
  bool have_gmst0 = false;
  Real gmst0_den;  // the den that gmst0 was computed for
  Real gmst0;
  for (std::uint32_t row = 1; row <= rows; ++row) {
    if (!have_gmst0 || p.den.as_double() != gmst0_den.as_double()) {
      gmst0 = greenwich_sidereal_time_at_0h(p.den, p.mesic, p.rok);
      gmst0_den = p.den;
      have_gmst0 = true;
    }
    table.write_row(p.hodina, p.minuta,
                    local_sidereal_time(gmst0, p.hodina, p.minuta, p.zemepisna_delka));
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
