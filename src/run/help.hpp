#pragma once
// The help switch and the usage screen.

#include <array>
#include <span>
#include <string_view>

#include "common/title.hpp"

namespace zenota {

// True when the first argument is exactly "?" or begins with "/".
bool help_requested(std::span<const std::string_view> args);

// Writes kHelpLines to the console (standard output), each followed by
// CR LF. The writes do not fail; an interrupt meanwhile first writes "^C"
// and CR LF.
void print_help();

// The usage screen, line by line, without line ends.
inline constexpr std::array<std::string_view, 6> kHelpLines = {
    kTitleLine,
    "Zapisuje do souboru zenota.txt",
    "",
    "ZENOTA.EXE [den mesic rok] [hodina minuta (UT)] [zemepisna_delka] [cyklu]",
    "Priklad: ZENOTA.EXE 20 2 2001 17 00 13.97 145",
    "Bez parametru vypisuje mistni hvezdny cas pro dnesni den pro Vodar.",
};

}  // namespace zenota
