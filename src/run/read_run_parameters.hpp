#pragma once
// Filling the run record from the command line, the clock and built-in
// values.

#include <span>
#include <string_view>

#include "common/extended.hpp"
#include "common/run_parameters.hpp"
#include "run/system_clock.hpp"

namespace zenota {

// Built-in values for absent arguments.
inline constexpr Extended kDefaultLongitude =
    from_bits({0x4002, 0xDF777765922B104F});        // 13.9666666 degrees east
inline constexpr std::uint16_t kDefaultRows = 145;  // one day of ten-minute steps

// Fills the record field by field in the order den, mesic, rok, hodina,
// minuta, zemepisna_delka, cyklu from args (the arguments after the program
// name; those after the seventh are ignored). The clock is read only when
// there are no arguments (date and hour) or fewer than four (hour).
// Ends the run with 201 (a value outside its field's range) or 205 (a real
// beyond the stored range) at the first argument that fails; the failure
// location's detail is the argument's position, 1..7.
RunParameters read_run_parameters(std::span<const std::string_view> args, const ClockSource& clock);

}  // namespace zenota
