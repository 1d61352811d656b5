#pragma once
// The head of the table file: its first four lines.

#include <string>

#include "common/run_parameters.hpp"

namespace zenota {

// Lines 1 to 4 (table/table_layout.hpp), each ending in CR LF: the title,
// the start date and longitude of p, an empty line and the column heading.
std::string table_header(const RunParameters& p);

}  // namespace zenota
