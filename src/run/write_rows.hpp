#pragma once
// The rows of a table run.

#include "common/run_parameters.hpp"
#include "table/table_writer.hpp"

namespace zenota {

// p.cyklu rows into the open table: each the UT clock of the record and the
// local sidereal time of its instant, then the ten-minute clock step
// (advance_clock), after the last row too. Fails as the sidereal time, the
// clock step and the writer fail.
void write_rows(RunParameters& p, TableWriter& table);

}  // namespace zenota
