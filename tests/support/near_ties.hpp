#pragma once
// Rows that lie closest to a tie of the rounded seconds, for the tests of
// the fast row and of the row loop.

#include "common/run_parameters.hpp"
#include "support/run_parameters.hpp"

namespace zenota::testing_support {

// Rows of whole runs (the record as it stands at that row), found by
// sweeping 7000 tables of 65535 rows with the filter's margin at 0: there
// its t lies on the other side of a whole number from the chain's, within
// 3.7e-7 s, so the filter must leave them to the chain.
inline const RunParameters kNearTies[] = {
    run_parameters(291, 12, 1903, 5, 38, 203.23L),  run_parameters(335, 7, 2208, 19, 37, 28.74L),
    run_parameters(475, 1, 2152, 12, 30, -294.77L), run_parameters(6, 10, 2254, 2, 30, -95.6L),
    run_parameters(25, 3, 2049, 9, 44, 207.98L),    run_parameters(52, 6, 1822, 10, 47, 192.64L),
    run_parameters(30, 6, 1812, 8, 5, -298.76L),
};

}  // namespace zenota::testing_support
