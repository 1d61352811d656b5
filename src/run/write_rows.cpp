#include "run/write_rows.hpp"

#include <cstdint>

#include "run/advance_clock.hpp"
#include "sidereal/run_sidereal_time.hpp"

namespace zenota {

void write_rows(RunParameters& p, TableWriter& table) {
  const std::uint16_t rows = p.cyklu;
  RunSiderealTime sidereal;
  for (std::uint32_t row = 1; row <= rows; ++row) {
    table.write_row(p.hodina, p.minuta, sidereal.compute_sidereal_time(p));
    advance_clock(p);
  }
}

}  // namespace zenota
