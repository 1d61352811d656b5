#pragma once
// The program's one run.

#include <span>
#include <string_view>

#include "run/system_clock.hpp"
#include "table/file_access.hpp"

namespace zenota {

// Runs the program on its arguments (those after the program name) and
// returns the exit status, 0; every failure ends the process instead.
// With the help switch first: the usage screen, nothing else; with
// "--version" first: the version screen, nothing else. Otherwise:
// the run record from the arguments, the clock and built-in values (a
// failure here writes only its message: the console is not cleared and no
// file is created or changed); the console cleared; zenota.txt created and
// headed; cyklu rows, each the sidereal time of the record's instant,
// followed by the ten-minute clock step (after the last row too); the file
// closed. The table file is reached through `files` (system_file_access()
// for the program itself).
// `clock` is read at most once, and only when a default needs it.
int run_zenota(std::span<const std::string_view> args, const ClockSource& clock, FileAccess& files);

}  // namespace zenota
