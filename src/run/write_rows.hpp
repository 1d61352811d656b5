#pragma once
// The rows of a table run: the program's one loop over them.

#include "common/run_parameters.hpp"
#include "table/block_file.hpp"

namespace zenota {

// p.cyklu rows into the open table file, from the record's date and clock
// on: each the UT clock and the local sidereal time of its instant, then
// the ten-minute clock step (advance_clock), after the last row too. Each
// row is the chain's (local_sidereal_time), its seconds taken from the
// filter (TimeOfDayFilter) wherever that decides them. Fails as the
// sidereal time, the clock step and the file fail, at the row where the
// chain would.
void write_rows(const RunParameters& p, BlockFile& file);

}  // namespace zenota
